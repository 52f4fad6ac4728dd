// The main window on the headless back end with a "com" contract as its coin and a "com"
// account logged in, so that the account bar is the futures one. At its minimum size, and at
// every width a window manager or a small screen gives it from 990 up, every control of the
// title band and of that bar shows whole and on its own place, in cross and in fixed margin,
// for BTC and LTC contracts, with the figures the loopback exchange sends for an account that
// holds a position and for one whose figures run to five digits before the point (at the
// spot bar's width the cross figures from 未实现盈亏 on were drawn under 自动追加保证金 and
// 转账, and the fixed bar's info button under 自动追加保证金). The pictures stay in the
// test's home (main-frame-smallest-futures-*.png, main-frame-futures-<width>-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "futures/FuturesAccount.h"
#include "model/AccountSettingsManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/WindowHost.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/futures/UIFuturesAccountBar.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

#include "FuturesUiFixture.h"
#include "ProgramMainFrameFactories.h"
#include "tests/support/ControlFit.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

const std::vector<const wchar_t*> kCrossControls{L"margin_mode_selector", L"leverage", L"futures_name",
                                                 L"account_equity", L"all_realized", L"all_unrealized",
                                                 L"margin", L"margin_ratio", L"auto_convert", L"fund"};
const std::vector<const wchar_t*> kFixedControls{L"margin_mode_selector", L"futures_name", L"account_equity",
                                                 L"all_realized", L"all_unrealized", L"info_btn",
                                                 L"auto_convert", L"fund"};
const std::vector<const wchar_t*> kFigures{L"account_equity", L"all_realized", L"all_unrealized", L"margin",
                                           L"margin_ratio"};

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
    HWND accountBar() const {
        const std::vector<HWND> bars = Testing::shownWindows(mainWindow, L"VelmorUIAccountBar");
        return bars.size() == 1 ? bars[0] : nullptr;
    }

    // Every control of the title band and of the futures account bar whole and inside its box
    // and its window, the named ones shown, each figure's text whole in its label, and the bar
    // clear of the tree and the lists under it.
    void expectEveryControlShows(const std::vector<const wchar_t*>& controls) {
        EXPECT_EQ(Testing::cutControls(mainWindow, mainWindow), std::vector<std::wstring>());
        const HWND bar = accountBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Testing::cutControls(bar, mainWindow), std::vector<std::wstring>());
        for (const wchar_t* name : controls) {
            SCOPED_TRACE(name);
            CControlUI* control = Dui::findControl(bar, name);
            ASSERT_NE(control, nullptr) << "the futures bar is the one shown";
            EXPECT_TRUE(control->IsVisible());
            if (std::find(kFigures.begin(), kFigures.end(), std::wstring(name)) != kFigures.end())
                EXPECT_EQ(Testing::textCutBy(control), 0) << "the figure " << control->GetText() << " is cut";
        }
        const RECT barRect = Testing::screenRect(bar);
        for (const wchar_t* below : {L"VelmorUITradeTreeContainer", L"VelmorUITradeViewContainer"}) {
            SCOPED_TRACE(below);
            const std::vector<HWND> panes = Testing::shownWindows(::GetParent(bar), below);
            ASSERT_EQ(panes.size(), 1u);
            EXPECT_LE(barRect.bottom, Testing::screenRect(panes[0]).top) << "the bar lies over the lists";
        }
    }

    HWND mainWindow = nullptr;
};

TEST_F(MainFrameSmallestFuturesTest, TheFuturesAccountBarShowsEveryControlAtTheSmallestSize) {
    const struct {
        int mode;
        const char* picture;
        const std::vector<const wchar_t*>& controls;
    } cases[] = {{NData::BOND_CROSS, "cross", kCrossControls}, {NData::BOND_FIXED, "fixed", kFixedControls}};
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

        expectEveryControlShows(c.controls);
        // The figures of an account that holds nothing stand beside the buttons, as they always did.
        const RECT bar = Testing::screenRect(accountBar());
        EXPECT_EQ(bar.bottom - bar.top, UITradePanel::kAccountBarHeight);
        EXPECT_TRUE(Platform::Headless::renderToPng(
            mainWindow, Testing::testHome() + "/main-frame-smallest-futures-" + c.picture + ".png"));
        ::MoveWindow(mainWindow, 0, 0, 1200, 800, TRUE);
        settle();
    }
}

// What a window manager or a small screen gives the window, from the width it had before its
// smallest width was raised (990) up to a wide one, with the figures of accounts in cross and
// in fixed margin (switched at the exchange before they open anything) that hold a long BTC
// and a long LTC position, and of ones whose figures reach five digits before the point
// (shorts opened far from the price: losses and equity below zero too, the widest texts).
// Where the figures fit beside the buttons, as on a wide window, the bar keeps to one line.
TEST_F(MainFrameSmallestFuturesTest, TheFuturesAccountBarShowsEveryFigureAndButtonFrom990Up) {
    const struct {
        const char* userId;
        int mode;
        const char* figures;
        int side, btcAmount, ltcAmount;
        double btcPrice, ltcPrice;
        size_t equityChars;  // at least: the figures are as wide as the case means them
    } holdings[] = {{"100061", NData::BOND_CROSS, "holding", 1, 3, 5, 390, 3.9, 7},
                    {"100062", NData::BOND_CROSS, "five-digit", 2, 500000, 50000, 300, 3, 12},
                    {"100063", NData::BOND_FIXED, "holding", 1, 3, 5, 390, 3.9, 7},
                    {"100064", NData::BOND_FIXED, "five-digit", 2, 500000, 50000, 300, 3, 12}};
    const struct {
        const char* coin;
        const char* key;
    } coins[] = {{"btc", kBtcWeekKey}, {"ltc", kLtcWeekKey}};
    const int widths[] = {990, 1024, 1152, 1243, 1440};

    openMainWindow();
    for (const auto& h : holdings) {
        const bool cross = h.mode == NData::BOND_CROSS;
        const std::string name = std::string(cross ? "cross-" : "fixed-") + h.figures;
        SCOPED_TRACE(name);
        auto account = trader(h.userId);
        if (!cross) {
            TASK::FuturesMarginModeRequestTask::start("2", account);
            waitIdle();
        }
        ASSERT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode, h.mode);
        openPosition(account, kBtcWeek, 0, h.side, h.btcAmount, h.btcPrice, 10, h.userId);
        openPosition(account, kLtcWeek, 1, h.side, h.ltcAmount, h.ltcPrice, 10, h.userId);
        for (const auto& coin : coins) {
            SCOPED_TRACE(coin.coin);
            frame()->setCoinKey(coin.key);
            settle();
            for (int width : widths) {
                SCOPED_TRACE(width);
                Platform::placedByWindowSystem(mainWindow, RECT{0, 0, width, 700});
                settle();
                ASSERT_EQ(Testing::screenRect(mainWindow).right, width) << "the window takes the width it is given";
                ASSERT_NE(accountBar(), nullptr);
                const std::wstring equity = Dui::findControl(accountBar(), L"account_equity")->GetText();
                ASSERT_GE(equity.size(), h.equityChars) << equity;
                expectEveryControlShows(cross ? kCrossControls : kFixedControls);
                if (width >= 1440 && std::string(h.figures) == "holding") {
                    const RECT bar = Testing::screenRect(accountBar());
                    EXPECT_EQ(bar.bottom - bar.top, UITradePanel::kAccountBarHeight) << "one line, as ever";
                }
                EXPECT_TRUE(Platform::Headless::renderToPng(
                    mainWindow, Testing::testHome() + "/main-frame-futures-" + std::to_string(width) + "-" + name + "-" +
                                    coin.coin + ".png"));
            }
        }
    }
}

// The figures go to the second line at the first width where they no longer fit beside the
// buttons, and come back only with room to spare: a window given one pixel more, or a figure
// one character shorter, leaves them where they are. A change of margin mode on the second
// line puts the other mode's figures there, alone.
TEST_F(MainFrameSmallestFuturesTest, FiguresMoveToTheSecondLineWhereTheyNoLongerFitAndBackWithRoomToSpare) {
    auto account = trader("100065");
    openMainWindow();
    frame()->setCoinKey(kBtcWeekKey);
    settle();
    const auto barHeight = [&] {
        const RECT bar = Testing::screenRect(accountBar());
        return bar.bottom - bar.top;
    };
    const auto sizeTo = [&](int width) {
        Platform::placedByWindowSystem(mainWindow, RECT{0, 0, width, 700});
        settle();
    };
    sizeTo(1440);
    ASSERT_EQ(barHeight(), UITradePanel::kAccountBarHeight);
    // Narrower by 10 pixels, then from the last width of one line by single pixels (the way
    // back up is another matter).
    int width = 1440;
    while (width > 990 && barHeight() == UITradePanel::kAccountBarHeight) sizeTo(width -= 10);
    ASSERT_GT(width, 990) << "the figures fit beside the buttons at 990";
    sizeTo(1440);
    width += 10;
    sizeTo(width);
    ASSERT_EQ(barHeight(), UITradePanel::kAccountBarHeight);
    while (barHeight() == UITradePanel::kAccountBarHeight) sizeTo(--width);
    const int twoLines = UIAccountBar::kLineHeight + UIAccountBar::kSecondLineHeight;
    EXPECT_EQ(barHeight(), twoLines);
    expectEveryControlShows(kCrossControls);
    const RECT equity = Dui::findControl(accountBar(), L"account_equity")->GetPos();
    EXPECT_GE(equity.top, UIAccountBar::kLineHeight) << "under the account's name";

    sizeTo(width + 1);
    EXPECT_EQ(barHeight(), twoLines) << "a pixel more is no room to spare";
    sizeTo(width + UIFuturesAccountBar::kSpareToComeBack);
    EXPECT_EQ(barHeight(), twoLines);
    sizeTo(width + 1 + UIFuturesAccountBar::kSpareToComeBack);
    EXPECT_EQ(barHeight(), UITradePanel::kAccountBarHeight) << "back beside the buttons";
    expectEveryControlShows(kCrossControls);

    sizeTo(990);
    NData::AccountSettingsManager::getInstance()->setFuturesMarginMode(NData::BOND_FIXED, account->getName());
    settle();
    EXPECT_EQ(barHeight(), twoLines);
    expectEveryControlShows(kFixedControls);
    EXPECT_EQ(Dui::findControl(accountBar(), L"margin"), nullptr) << "the cross figures are gone";
    NData::AccountSettingsManager::getInstance()->setFuturesMarginMode(NData::BOND_CROSS, account->getName());
    settle();
    expectEveryControlShows(kCrossControls);
    EXPECT_EQ(Dui::findControl(accountBar(), L"info_btn"), nullptr) << "the fixed figures are gone";
    sizeTo(1440);
    EXPECT_EQ(barHeight(), UITradePanel::kAccountBarHeight);
    expectEveryControlShows(kCrossControls);
}

}  // namespace
