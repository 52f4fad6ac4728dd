// The main window made as small as it goes on the headless back end, with the chart panel and
// the trade panel of a current account in it: it stops at its minimum size, and there every
// control of the title band, of the chart's period bar and of the account bar still shows
// whole (smaller, the period bar lost 更多 and 指标, the account bar its lending buttons and
// the title band its close button). The picture stays in the test's home
// (main-frame-smallest.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "app/ChartWindows.h"
#include "chart/CChartManager.h"
#include "chart/ChartWindowFactories.h"
#include "chart/TemplateConfigRegistry.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/PriceAlertManager.h"
#include "model/TickerList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/WindowHost.h"
#include "store/PropertyManager.h"
#include "tests/support/ControlFit.h"
#include "tests/support/TestHome.h"
#include "tests/ui/spot/lists/TradePanelFixture.h"
#include "ui/spot/UITradePanel.h"

using namespace Velmor;
using TradePanelTest::TradePanelFixture;

namespace {

class MainFrameSmallestTest : public TradePanelFixture {
protected:
    void SetUp() override {
        TradePanelFixture::SetUp();
        Application::setProcessEnder([](int) {});
        NData::TickerList::getInstance();
        NData::PriceAlertManager::getInstance();
        NData::PropertyManager::getInstance();
        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
        MainFrameFactories factories;
        putChartWindows(factories, charts);
        Chart::CChartManager::getInstance()->attachWindowFactories(charts);
        factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
            return new UITradePanel(frameName);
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
        Chart::CChartManager::getInstance()->detachWindowFactories();
        Chart::CChartManager::destroyInstance();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        TradePanelFixture::TearDown();
    }

    Chart::ChartWindowFactories charts;
    CMainFrameWnd* mainFrame = nullptr;
};

// The title band with its buttons, the chart's period bar(s) and the account bar: each
// control whole and inside the window, the lending buttons among them.
void expectEveryBarShows(HWND mainWindow) {
    EXPECT_EQ(Testing::cutControls(mainWindow, mainWindow), std::vector<std::wstring>());
    const std::vector<HWND> periodBars = Testing::shownWindows(mainWindow, L"UIKlinePeriodWnd");
    ASSERT_FALSE(periodBars.empty());
    for (HWND bar : periodBars) {
        EXPECT_EQ(Testing::cutControls(bar, mainWindow), std::vector<std::wstring>());
        EXPECT_TRUE(Dui::findControl(bar, L"period")->IsVisible());
        EXPECT_TRUE(Dui::findControl(bar, L"techIndex")->IsVisible());
    }
    const std::vector<HWND> accountBars = Testing::shownWindows(mainWindow, L"VelmorUIAccountBar");
    ASSERT_EQ(accountBars.size(), 1u);
    EXPECT_EQ(Testing::cutControls(accountBars[0], mainWindow), std::vector<std::wstring>());
    for (const wchar_t* lending : {L"borrow_info_btn", L"borrow", L"loan_manage"}) {
        SCOPED_TRACE(lending);
        CControlUI* button = Dui::findControl(accountBars[0], lending);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsVisible());
    }
}

TEST_F(MainFrameSmallestTest, TheWindowStopsAtTheSizeWhereEveryControlOfItsBarsShows) {
    loginCurrent("cn", "smallest");
    idle();
    ASSERT_TRUE(::IsWindowVisible(mainFrame->getTradePanel()));

    // Dragged down to 500x320 (as a window manager would size it): it stops at its minimum.
    ::MoveWindow(mainFrame->GetHWND(), 0, 0, 500, 320, TRUE);
    idle();
    MINMAXINFO limits{};
    ::SendMessageW(mainFrame->GetHWND(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const RECT frame = Testing::screenRect(mainFrame->GetHWND());
    EXPECT_GT(limits.ptMinTrackSize.x, 500);
    EXPECT_GT(limits.ptMinTrackSize.y, 320);
    EXPECT_EQ(frame.right - frame.left, limits.ptMinTrackSize.x);
    EXPECT_EQ(frame.bottom - frame.top, limits.ptMinTrackSize.y);

    expectEveryBarShows(mainFrame->GetHWND());
    EXPECT_TRUE(Platform::Headless::renderToPng(mainFrame->GetHWND(), Testing::testHome() + "/main-frame-smallest.png"));
}

// Narrower than its smallest size, as a window manager may give it (from the width it had
// before that size was raised), and restored and maximised on a 1024x768 screen: every
// control of its bars still shows whole, for an account of either site. The pictures stay in
// the test's home (main-frame-spot-<site>-<size>.png).
TEST_F(MainFrameSmallestTest, EveryControlOfItsBarsShowsFrom990UpAndOnA1024Screen) {
    struct KeptScreen {
        const std::vector<Platform::MonitorSpec> monitors = Platform::monitors();
        ~KeptScreen() { Platform::setMonitors(monitors); }
    } kept;
    const HWND h = mainFrame->GetHWND();
    for (const char* site : {"cn", "com"}) {
        SCOPED_TRACE(site);
        loginCurrent(site, std::string("narrow-") + site);
        idle();
        ASSERT_TRUE(::IsWindowVisible(mainFrame->getTradePanel()));
        for (int width : {990, 1024, 1152}) {
            SCOPED_TRACE(width);
            Platform::placedByWindowSystem(h, RECT{0, 0, width, 700});
            idle();
            ASSERT_EQ(Testing::screenRect(h).right, width);
            expectEveryBarShows(h);
            EXPECT_TRUE(Platform::Headless::renderToPng(
                h, Testing::testHome() + "/main-frame-spot-" + site + "-" + std::to_string(width) + ".png"));
        }
        // On a 1024x768 screen: made at 800x600 it takes the screen's width, its smallest
        // there; then maximised.
        Platform::setMonitors({{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}}});
        ::MoveWindow(h, 0, 0, 800, 600, TRUE);
        idle();
        EXPECT_EQ(Testing::screenRect(h).right, 1024);
        expectEveryBarShows(h);
        ::ShowWindow(h, SW_SHOWMAXIMIZED);
        idle();
        EXPECT_EQ(Testing::screenRect(h).right, 1024);
        EXPECT_EQ(Testing::screenRect(h).bottom, 740);
        expectEveryBarShows(h);
        EXPECT_TRUE(Platform::Headless::renderToPng(h, Testing::testHome() + "/main-frame-spot-" + site + "-1024x768.png"));
        ::ShowWindow(h, SW_RESTORE);
        Platform::setMonitors(kept.monitors);
    }
}

}  // namespace
