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
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "futures/FuturesAccount.h"
#include "model/AccountSettingsManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/WindowHost.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/futures/UIFuturesAccountBar.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/TradeTreeSelection.h"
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
// Where the figures fit beside the buttons, as for an account of a short name holding a
// position on a window of 1243 and more, the bar keeps to one line.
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
    // Narrower and narrower: the way back up waits for room to spare (tested below).
    const int widths[] = {1440, 1280, 1243, 1152, 1024, 990};
    // The exchange values the positions at its held prices (the contracts near 590 and 9 USD),
    // far over the shorts at 300 and 3: the walk of later years brings the LTC contract near 3
    // and under it, where the shorts' figures shrink to four or five digits, or to a gain.

    openMainWindow();
    for (const auto& h : holdings) {
        const bool cross = h.mode == NData::BOND_CROSS;
        const std::string name = std::string(cross ? "cross-" : "fixed-") + h.figures;
        SCOPED_TRACE(name);
        auto account = trader(h.userId, "t");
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
                if (width >= 1243 && std::string(h.figures) == "holding") {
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

// Every list of the trade panel, spot and futures, at 990 and 1024: its columns keep their
// widths and, where they are wider than the list, scroll across with the rows, so that the
// last column (the cancel and close buttons of the open orders and of the positions among
// them) can be brought whole into the list, and the first one back to its left edge. With a
// position, an open limit order and an open trail order in cross margin, and a position in
// fixed margin (whose position list is the widest). The pictures, scrolled to the end, stay
// in the test's home (main-frame-lists-<width>-<list>.png).
TEST_F(MainFrameSmallestFuturesTest, EveryListOfTheTradePanelBringsItsLastColumnIntoViewFrom990) {
    const auto showKind = [](int kind) {
        getOrderKindSelection()->selectKind(kind);
        // The lists load on a short delay once shown.
        Platform::TestLoop::advance(100);
        waitIdle();
    };
    // Each list shown in the trade panel's views, scrolled across to its end and back.
    std::set<std::wstring> seen;
    const auto expectEveryColumnComes = [&](int width) {
        const HWND panel = ::GetParent(accountBar());
        std::vector<HWND> todo{panel};
        while (!todo.empty()) {
            const HWND h = todo.back();
            todo.pop_back();
            for (HWND child : Platform::childWindows(h))
                if (::IsWindowVisible(child)) todo.push_back(child);
            CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
            if (!pm || !pm->GetRoot()) continue;
            std::vector<CControlUI*> controls{pm->GetRoot()};
            while (!controls.empty()) {
                CControlUI* c = controls.back();
                controls.pop_back();
                if (!c->IsVisible()) continue;
                if (auto* list = static_cast<CListUI*>(c->GetInterface(L"List"))) {
                    const std::wstring name = Testing::windowClassName(h);
                    SCOPED_TRACE(name);
                    seen.insert(name);
                    CListHeaderUI* header = list->GetHeader();
                    CControlUI* first = nullptr;
                    CControlUI* last = nullptr;
                    for (int i = 0; i < header->GetCount(); ++i)
                        if (header->GetItemAt(i)->IsVisible()) {
                            if (!first) first = header->GetItemAt(i);
                            last = header->GetItemAt(i);
                        }
                    ASSERT_NE(last, nullptr);
                    const auto rowsRight = [&] {
                        const RECT body = list->GetList()->GetPos();
                        CScrollBarUI* bar = list->GetList()->GetVerticalScrollBar();
                        return body.right - (bar && bar->IsVisible() ? bar->GetFixedWidth() : 0);
                    };
                    // Every shown control of the rows in view ends inside the rows' room.
                    const auto rowsEndBy = [&](LONG right) {
                        std::vector<std::wstring> out;
                        for (int r = 0; r < list->GetCount(); ++r) {
                            std::vector<CControlUI*> cells{list->GetItemAt(r)};
                            while (!cells.empty()) {
                                CControlUI* cell = cells.back();
                                cells.pop_back();
                                if (!cell->IsVisible()) continue;
                                if (cell->GetPos().right > right && !cell->GetName().empty())
                                    out.push_back(cell->GetName());
                                if (auto* box = static_cast<CContainerUI*>(cell->GetInterface(L"Container")))
                                    for (int i = 0; i < box->GetCount(); ++i) cells.push_back(box->GetItemAt(i));
                            }
                        }
                        return out;
                    };
                    list->SetScrollPos(SIZE{1 << 20, 0});
                    Platform::TestLoop::runUntilIdle();
                    EXPECT_LE(last->GetPos().right, rowsRight()) << "the last column cannot be brought into view";
                    EXPECT_EQ(rowsEndBy(rowsRight()), std::vector<std::wstring>());
                    EXPECT_TRUE(Platform::Headless::renderToPng(
                        h, Testing::testHome() + "/main-frame-lists-" + std::to_string(width) + "-" +
                               std::string(name.begin(), name.end()) + ".png"));
                    list->SetScrollPos(SIZE{0, 0});
                    Platform::TestLoop::runUntilIdle();
                    EXPECT_EQ(first->GetPos().left, list->GetPos().left);
                    continue;
                }
                if (auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container")))
                    for (int i = 0; i < box->GetCount(); ++i) controls.push_back(box->GetItemAt(i));
            }
        }
    };
    const auto everyTab = [&](int width) {
        SCOPED_TRACE(width);
        Platform::placedByWindowSystem(mainWindow, RECT{0, 0, width, 700});
        settle();
        frame()->setCoinKey("com.BTC");
        settle();
        for (int node : {kTradeTreeSpotPending, kTradeTreeSpotHistory}) {
            getTradeTreeSelection()->announce(node);
            for (int kind = ORDER_KIND_LIMIT; kind <= ORDER_KIND_TRIGGER; ++kind) {
                showKind(kind);
                expectEveryColumnComes(width);
            }
        }
        frame()->setCoinKey(kBtcWeekKey);
        settle();
        for (int node : {kTradeTreeFuturesHold, kTradeTreeFuturesPending, kTradeTreeFuturesHistory}) {
            getTradeTreeSelection()->announce(node);
            for (int kind : {ORDER_KIND_FUTURES_NORMAL, ORDER_KIND_FUTURES_TRAIL}) {
                showKind(kind);
                expectEveryColumnComes(width);
            }
        }
    };

    openMainWindow();
    {
        SCOPED_TRACE("cross");
        auto account = trader("100066");
        openPosition(account, kBtcWeek, 0, 1, 3, 390, 10, "100066");
        API::FuturesTradeParam order;
        order.symbol = "0";
        order.type = "1";
        order.contractId = kBtcWeek;
        order.price = "100";
        order.amount = "2";
        order.matchPrice = "0";
        auto trade = std::make_shared<TASK::FuturesTradeTask>(order, account);
        run(trade);
        ASSERT_EQ(trade->getState(), OS::TASK_SUCCEEDED);
        API::FuturesTrailTradeParam trail;
        trail.contractId = kBtcWeek;
        trail.price = "410";
        trail.amount = "2";
        trail.range = "0.015";
        run(std::make_shared<TASK::FuturesTrailTradeTask>(trail, account));
        waitIdle();
        for (int width : {990, 1024}) everyTab(width);
    }
    {
        SCOPED_TRACE("fixed");
        auto account = trader("100067");
        TASK::FuturesMarginModeRequestTask::start("2", account);
        waitIdle();
        openPosition(account, kBtcWeek, 0, 1, 3, 390, 10, "100067");
        for (int width : {990, 1024}) everyTab(width);
    }
    // Every kind of list was looked at.
    EXPECT_GE(seen.size(), 15u);
}

}  // namespace
