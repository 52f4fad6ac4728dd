// The main window made as small as it goes on the headless back end, with a "com" contract as
// its coin and a "com" account logged in, so that the account bar is the futures one: at its
// minimum size every control of the title band and of that bar still shows whole, in cross and
// in fixed margin mode (at the spot bar's width the cross figures from 未实现盈亏 on were drawn
// under 自动追加保证金 and 转账, and the fixed bar's info button under 自动追加保证金). The
// pictures stay in the test's home (main-frame-smallest-futures-cross.png and -fixed.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "futures/FuturesAccount.h"
#include "model/AccountSettingsManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/WindowHost.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

#include "FuturesUiFixture.h"
#include "ProgramMainFrameFactories.h"
#include "tests/support/ControlFit.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

class MainFrameSmallestFuturesTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        Application::setProcessEnder([](int) {});
    }
    void TearDown() override {
        if (::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
        waitIdle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main window took its frame with it: the other tests' windows want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        FuturesUiFixture::TearDown();
    }
    void openMainWindow() {
        CMainFrameWnd::setFactories(programMainFrameFactories());
        CMainFrameWnd* main = CMainFrameWnd::getInstance();
        ASSERT_NE(main, nullptr);
        Platform::TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        ASSERT_TRUE(main->isReady());
        mainWindow = main->GetHWND();
        ::MoveWindow(mainWindow, 0, 0, 1200, 800, TRUE);
        ::ShowWindow(mainWindow, SW_SHOW);
        settle();
    }
    static void settle() {
        waitIdle();
        Platform::TestLoop::advance(100);
        waitIdle();
    }

    HWND mainWindow = nullptr;
};

TEST_F(MainFrameSmallestFuturesTest, TheFuturesAccountBarShowsEveryControlAtTheSmallestSize) {
    const struct {
        int mode;
        const char* picture;
        std::vector<const wchar_t*> controls;
    } cases[] = {
        {NData::BOND_CROSS, "cross",
         {L"margin_mode_selector", L"leverage", L"futures_name", L"account_equity", L"all_realized",
          L"all_unrealized", L"margin", L"margin_ratio", L"auto_convert", L"fund"}},
        {NData::BOND_FIXED, "fixed",
         {L"margin_mode_selector", L"futures_name", L"account_equity", L"all_realized", L"all_unrealized",
          L"info_btn", L"auto_convert", L"fund"}},
    };
    auto account = trader();
    openMainWindow();
    // The window opens on the account's spot coin: the trader then picks the contract.
    frame()->setCoinKey(kBtcWeekKey);
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        NData::AccountSettingsManager::getInstance()->setFuturesMarginMode(c.mode, account->getName());
        settle();

        // Dragged down to 500x320 (as a window manager would size it): it stops at its minimum.
        ::MoveWindow(mainWindow, 0, 0, 500, 320, TRUE);
        settle();
        MINMAXINFO limits{};
        ::SendMessageW(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        const RECT frameRect = Testing::screenRect(mainWindow);
        EXPECT_EQ(frameRect.right - frameRect.left, limits.ptMinTrackSize.x);
        EXPECT_EQ(frameRect.bottom - frameRect.top, limits.ptMinTrackSize.y);
        EXPECT_LE(limits.ptMinTrackSize.x, 1280) << "it still fits the smallest screen it is used on";

        EXPECT_EQ(Testing::cutControls(mainWindow, mainWindow), std::vector<std::wstring>());
        const std::vector<HWND> accountBars = Testing::shownWindows(mainWindow, L"VelmorUIAccountBar");
        ASSERT_EQ(accountBars.size(), 1u);
        EXPECT_EQ(Testing::cutControls(accountBars[0], mainWindow), std::vector<std::wstring>());
        for (const wchar_t* name : c.controls) {
            SCOPED_TRACE(name);
            CControlUI* control = Dui::findControl(accountBars[0], name);
            ASSERT_NE(control, nullptr) << "the futures bar is the one shown";
            EXPECT_TRUE(control->IsVisible());
        }
        EXPECT_TRUE(Platform::Headless::renderToPng(
            mainWindow, Testing::testHome() + "/main-frame-smallest-futures-" + c.picture + ".png"));
        ::MoveWindow(mainWindow, 0, 0, 1200, 800, TRUE);
        settle();
    }
}

}  // namespace
