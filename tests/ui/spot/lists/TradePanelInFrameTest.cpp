// The trade panel in the main window on the headless back end: shown under the market only
// while an account is current, at its default height, over the whole trade area while
// maximised and back to the default height when restored, and at the height its top edge is
// dragged to.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "model/PriceAlertManager.h"
#include "model/TickerList.h"
#include "store/PropertyManager.h"
#include "tests/ui/spot/lists/TradePanelFixture.h"
#include "ui/spot/UITradePanel.h"

using namespace Velmor;
using TradePanelTest::TradePanelFixture;

namespace {

class TradePanelInFrameTest : public TradePanelFixture {
protected:
    void SetUp() override {
        TradePanelFixture::SetUp();
        Application::setProcessEnder([](int) {});
        NData::TickerList::getInstance();
        NData::PriceAlertManager::getInstance();
        NData::PropertyManager::getInstance();
        MainFrameFactories factories;
        factories.tradePanel = [this](const std::string& frameName) -> MainFrameTradePanel* {
            return panel = new UITradePanel(frameName);
        };
        CMainFrameWnd::setFactories(factories);
        mainFrame = CMainFrameWnd::getInstance();
        ASSERT_NE(mainFrame, nullptr);
        advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        ASSERT_TRUE(mainFrame->isReady());
        ::MoveWindow(mainFrame->GetHWND(), 0, 0, 1200, 800, TRUE);
        ::ShowWindow(mainFrame->GetHWND(), SW_SHOW);
        idle();
    }
    void TearDown() override {
        if (mainFrame && ::IsWindow(mainFrame->GetHWND())) ::DestroyWindow(mainFrame->GetHWND());
        idle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main window took its frame with it: the other tests' panes want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        TradePanelFixture::TearDown();
    }
    RECT panelRect() const {
        RECT rc{};
        ::GetWindowRect(mainFrame->getTradePanel(), &rc);
        return rc;
    }
    int panelHeight() const {
        const RECT rc = panelRect();
        return rc.bottom - rc.top;
    }

    CMainFrameWnd* mainFrame = nullptr;
    UITradePanel* panel = nullptr;
};

TEST_F(TradePanelInFrameTest, ThePanelSitsUnderTheMarketAndMaximisesRestoresAndResizes) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(::IsWindowVisible(mainFrame->getTradePanel())) << "no account, no panel";
    loginCurrent("cn", "in-frame");
    idle();
    ASSERT_TRUE(::IsWindowVisible(mainFrame->getTradePanel()));
    RECT client;
    ::GetClientRect(mainFrame->GetHWND(), &client);
    EXPECT_EQ(panelHeight(), UITradePanel::kDefaultHeight);
    RECT frameRect;
    ::GetWindowRect(mainFrame->GetHWND(), &frameRect);
    EXPECT_GE(panelRect().bottom, frameRect.bottom - 4) << "at the bottom of the window";

    // Maximised: the whole trade area under the title band; restored: the default height.
    click(panel, panel->GetPaintManager()->FindControl(L"maxbtn"));
    EXPECT_TRUE(panel->maximised);
    EXPECT_GE(panelHeight(), client.bottom - CMainFrameWnd::kCaptionHeight - 4);
    click(panel, panel->GetPaintManager()->FindControl(L"restorebtn"));
    EXPECT_EQ(panelHeight(), UITradePanel::kDefaultHeight);

    // The top edge dragged up by 150 pixels (over the account bar's "账户:", clear of the
    // buttons beside the account's name): the panel keeps the new height.
    const RECT before = panelRect();
    POINT top{before.left + 24, before.top + 2};
    ::ScreenToClient(panel->GetHWND(), &top);
    Platform::Headless::drag(panel->GetHWND(), top.x, top.y, top.x, top.y - 150);
    idle();
    EXPECT_EQ(panelHeight(), UITradePanel::kDefaultHeight + 150);
    EXPECT_EQ(panel->normalHeight, UITradePanel::kDefaultHeight + 150);

    // Closed: no account is current any more, and the panel goes.
    click(panel, panel->GetPaintManager()->FindControl(L"closebtn"));
    idle();
    EXPECT_FALSE(::IsWindowVisible(mainFrame->getTradePanel()));
}

}  // namespace
