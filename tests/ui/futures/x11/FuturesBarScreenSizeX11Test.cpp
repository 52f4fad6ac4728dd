// The futures account bar of the main window on a 1024x768 screen, on an Xvfb of that size of
// its own, without a window manager and under openbox, against the loopback exchange: with a
// "com" account holding a position and a contract in the frame, maximised, restored with its
// own button and at the size another client gives it (990 wide, as a tiling manager may; openbox
// keeps the smallest width it was told), every figure and button of the bar shows whole and on
// the screen, the bar stands clear of the lists under it, and 转账 is drawn on the screen. The
// pictures stay in the test's home (futures-bar-1024x768-<bare|openbox>-<state>.png).
#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/PriceAlertManager.h"
#include "model/Ticker.h"
#include "model/TickerList.h"
#include "platform/display/X11Display.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "store/PropertyManager.h"
#include "tasks/FuturesWiring.h"
#include "tests/support/ControlFit.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/WindowManager.h"
#include "tests/support/X11Fixture.h"
#include "tests/support/XvfbServer.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/UITradePanel.h"

#include <X11/Xlib.h>

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

const char* const kBtcWeek = "2014092603401";  // com.BTC0926

struct ScreenCase {
    bool windowManager;
    const char* userId;  // of the sim, one per case: each opens a position
};

std::string caseName(const ScreenCase& s) { return s.windowManager ? "openbox" : "bare"; }
void PrintTo(const ScreenCase& s, std::ostream* os) { *os << caseName(s); }

class FuturesBarScreenSize : public Velmor::Testing::X11Test, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // A 1024x768 display, and openbox on it when the case has a manager; the suite's own
    // display comes back afterwards.
    void SetUp() override {
        const char* given = std::getenv("DISPLAY");
        hadDisplay_ = given != nullptr;
        if (given) savedDisplay_ = given;
        ::unsetenv("DISPLAY");
        ASSERT_TRUE(xvfb_.startIfNeeded("1024x768x24")) << xvfb_.error();
        if (GetParam().windowManager) ASSERT_TRUE(manager_.start()) << manager_.error();
        X11Test::SetUp();
    }
    void TearDown() override {
        X11Test::TearDown();
        manager_.stop();
        xvfb_.stop();
        if (hadDisplay_) ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
    }

    // Where the X window is on the screen (inside a manager's frame, too).
    RECT onScreen(unsigned long xid) {
        XWindowAttributes a;
        ::Window child;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(inspect_, xid, &a) ||
            !XTranslateCoordinates(inspect_, xid, DefaultRootWindow(inspect_), 0, 0, &x, &y, &child))
            return RECT{};
        return RECT{x, y, x + a.width, y + a.height};
    }
    // The X window, the layer's window and the layout agree on the window's place and size.
    bool settled(HWND h, unsigned long xid) {
        const RECT x = onScreen(xid);
        RECT mine{};
        ::GetWindowRect(h, &mine);
        CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
        return viewable(xid) && x.left == mine.left && x.top == mine.top && x.right == mine.right &&
               x.bottom == mine.bottom && pm && pm->GetRoot() &&
               pm->GetRoot()->GetPos().right - pm->GetRoot()->GetPos().left == x.right - x.left;
    }
    static HWND accountBar(HWND frame) {
        const std::vector<HWND> bars = Testing::shownWindows(frame, L"VelmorUIAccountBar");
        return bars.size() == 1 ? bars[0] : nullptr;
    }

    // Every control of the bar whole, inside the window and on the screen, the figures filled,
    // the bar over the lists rather than on them, and 转账 drawn where the bar has it.
    void expectTheBarShowsWhole(HWND h, unsigned long xid, const char* state) {
        SCOPED_TRACE(state);
        const HWND bar = accountBar(h);
        ASSERT_NE(bar, nullptr);
        const RECT x = onScreen(xid);
        EXPECT_LE(x.right, 1024) << "the window reaches past the screen's right edge";
        EXPECT_EQ(Testing::cutControls(bar, h), std::vector<std::wstring>());
        for (const wchar_t* name : {L"margin_mode_selector", L"leverage", L"futures_name", L"account_equity",
                                    L"all_realized", L"all_unrealized", L"margin", L"margin_ratio", L"auto_convert",
                                    L"fund"}) {
            SCOPED_TRACE(name);
            CControlUI* c = Dui::findControl(bar, name);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->IsVisible());
            EXPECT_FALSE(c->GetText().empty());
        }
        RECT barRect{}, treeRect{};
        ::GetWindowRect(bar, &barRect);
        const std::vector<HWND> trees = Testing::shownWindows(h, L"VelmorUITradeTreeContainer");
        ASSERT_EQ(trees.size(), 1u);
        ::GetWindowRect(trees[0], &treeRect);
        EXPECT_LE(barRect.bottom, treeRect.top) << "the bar lies over the tree";
        // 转账 in its blue, on the screen where the bar has the button.
        const RECT fund = Dui::findControl(bar, L"fund")->GetPos();
        const RECT part{barRect.left + fund.left, barRect.top + fund.top, barRect.left + fund.right,
                        barRect.top + fund.bottom};
        EXPECT_TRUE(pumpUntil([&] {
            cairo_surface_t* shot = screenshot(0, 0, 1024, 768);
            const int blue = Testing::countNear(shot, part, 0x1987DA, 40);
            cairo_surface_destroy(shot);
            return blue > 300;
        })) << "转账 is not drawn on the screen";
        cairo_surface_t* shot = screenshot(0, 0, 1024, 768);
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/futures-bar-1024x768-" + caseName(GetParam()) + "-" + state + ".png"));
        cairo_surface_destroy(shot);
    }

    Velmor::Testing::XvfbServer xvfb_;
    Velmor::Testing::WindowManager manager_;
    std::string savedDisplay_;
    bool hadDisplay_ = false;
};

TEST_P(FuturesBarScreenSize, EveryFigureAndButtonOfTheFuturesBarShowsMaximisedRestoredAndSizedFromOutside) {
    Application::setProcessEnder([](int) {});
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    API::HttpsExchange::setSettings(Testing::simSettings());
    // The futures models with their loads, as the start-up makes them.
    API::updateTradingRecordDecoders(&TASK::FuturesWiring::putDecoders);
    TASK::FuturesWiring futures;
    futures.attachManagers();
    NData::FuturesAccountList::getInstance();
    NData::FuturesAccountManager::getInstance();
    NData::FuturesPositionManager::getInstance();
    NData::ExchangeList::getInstance();
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    NData::PriceAlertManager::getInstance();
    NData::PropertyManager::getInstance();
    OS::TaskManager::getInstance();
    NData::FrameManager::getInstance();
    NData::FuturesCoinSymbol contracts;
    NData::FuturesCoinSymbolItem item;
    ASSERT_TRUE(item.assign(kBtcWeek, "this_week"));
    contracts.add(item);
    NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts);
    const std::string userId = GetParam().userId;
    Testing::SimEnvironment::sim().control(
        "futures/position", std::string("{\"userId\":\"") + userId + "\",\"contractId\":\"" + kBtcWeek +
                                "\",\"symbol\":0,\"side\":1,\"amount\":3,\"price\":380,\"leverRate\":10}");

    MainFrameFactories factories;
    factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
        return FuturesWindows::createTradePanel(frameName);
    };
    CMainFrameWnd::setFactories(factories);
    CMainFrameWnd* frame = CMainFrameWnd::getInstance();
    ASSERT_NE(frame, nullptr);
    TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(frame->isReady());
    const HWND h = frame->GetHWND();
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    const unsigned long xid = x11WindowOf(h);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xid); }));
    auto frameModel = NData::FrameManager::getInstance()->getFrame("frame0");
    frameModel->setCoinKey("com.BTC0926");

    const std::string name = "x11-narrow-" + caseName(GetParam());
    auto cookies = std::make_shared<API::CookieStore>();
    cookies->addCookieLine(Testing::sessionCookieLine(userId));
    cookies->addCookieLine(std::string("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t") + userId);
    auto* accounts = NData::AccountManager::getInstance();
    accounts->login("com", name, false, cookies);
    auto account = NData::AccountList::getInstance()->get(NData::makeAccountKey("com", name));
    accounts->setCurrentAccount(account);
    NData::FuturesAccountManager::getInstance()->requestFuturesAccount(account);
    const auto tasksDone = [] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); };
    ASSERT_TRUE(pumpUntil(tasksDone, 20000));
    ASSERT_TRUE(pumpUntil([&] {
        const HWND bar = accountBar(h);
        CControlUI* ratio = bar ? Dui::findControl(bar, L"margin_ratio") : nullptr;
        return ratio && ratio->GetText().find(L'%') != std::wstring::npos;
    }, 20000)) << "the account's figures came";

    // Maximised, as the program starts: the work area, 1024 wide.
    ASSERT_TRUE(pumpUntil([&] { return ::IsZoomed(h) && settled(h, xid) && onScreen(xid).right == 1024; }, 10000));
    expectTheBarShowsWhole(h, xid, "maximised");

    // 还原 with its own button: the size it was made at, brought up to its smallest width,
    // which is the screen's.
    CControlUI* restore = Dui::findControl(h, L"restorebtn");
    ASSERT_NE(restore, nullptr);
    const RECT r = restore->GetPos();
    const RECT x = onScreen(xid);
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(x.left + (r.left + r.right) / 2),
                         std::to_string(x.top + (r.top + r.bottom) / 2)}) &&
                xdotool({"click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return !::IsZoomed(h) && settled(h, xid); }, 10000)) << "restored";
    expectTheBarShowsWhole(h, xid, "restored");

    // Another client sizes it 990 wide: without a manager that is its width, openbox keeps
    // the smallest width it was told (the screen's).
    const int wantWidth = GetParam().windowManager ? 1024 : 990;
    ASSERT_TRUE(xdotool({"windowsize", std::to_string(xid), "990", "600"}));
    ASSERT_TRUE(pumpUntil([&] {
        const RECT now = onScreen(xid);
        return settled(h, xid) && now.right - now.left == wantWidth && now.bottom - now.top == 600;
    }, 10000)) << "the X window is " << onScreen(xid).right - onScreen(xid).left << " wide";
    expectTheBarShowsWhole(h, xid, "sized-from-outside");

    accounts->logout(account->getName());
    ::DestroyWindow(h);
    ASSERT_TRUE(pumpUntil([&] { return !::IsWindow(h); }));
}

INSTANTIATE_TEST_SUITE_P(Screens, FuturesBarScreenSize, ::testing::Values(ScreenCase{false, "100071"}, ScreenCase{true, "100072"}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return caseName(info.param); });

}  // namespace
