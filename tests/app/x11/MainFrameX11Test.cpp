// The main frame on the x11 back end: built in its stages, shown maximised over the whole
// screen, its title band and the market board with live rows drawn, the login button
// answering a real click; a screenshot of it is kept (main-frame-x11.png in the test's home).
#include <cairo.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "app/login/CLoginWnd.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "tests/support/PixelCount.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor;
using namespace Velmor::Platform;
using Velmor::Testing::countNear;

namespace {

class MainFrameX11 : public Velmor::Testing::X11Test {};

void pushTicker(const std::string& key, const wchar_t* last) {
    auto t = std::make_shared<NData::SpotTicker>(key);
    t->lastText = last;
    t->buyText = t->sellText = t->highText = t->lowText = last;
    t->volText = L"12345.678";
    NData::TickerList::getInstance()->applySpotTicker(t);
}

TEST_F(MainFrameX11, TheMainFrameFillsTheScreenWithItsTitleBandAndTheMarketBoard) {
    const std::string sites = home_ + "/sites.conf";
    std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    Application::setProcessEnder([](int) {});
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    NData::ExchangeList::getInstance();
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    NData::PriceAlertManager::getInstance();
    NData::AccountManager::getInstance();
    NData::PropertyManager::getInstance();
    OS::TaskManager::getInstance();
    NData::FrameManager::getInstance();

    CMainFrameWnd* frame = CMainFrameWnd::getInstance();
    ASSERT_NE(frame, nullptr);
    // The stages run on the loop's (virtual) clock, 10 ms apart.
    TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(frame->isReady());
    HWND h = frame->GetHWND();
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    pushTicker("cn.BTC", L"25431.50");
    pushTicker("cn.LTC", L"162.37");
    pushTicker("com.BTC", L"3721.06");
    pushTicker("com.LTC", L"23.750");
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    RECT rc;
    ::GetWindowRect(h, &rc);
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi);
    EXPECT_EQ(rc.right - rc.left, mi.rcWork.right - mi.rcWork.left) << "maximised over the work area";
    EXPECT_EQ(rc.bottom - rc.top, mi.rcWork.bottom - mi.rcWork.top);

    // The title band, the board's header under it, the rows' light texts and the sites'
    // yellow names.
    const int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
    const RECT band{300, 2, 600, 24};
    const RECT header{0, 27, w, 52};
    const RECT rows{0, 53, w, 53 + 4 * 22};
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, w, hgt);
        const bool drawn = countNear(s, band, 0x1B232E, 6) > 5000 && countNear(s, header, 0x8A96A6, 60) > 100 &&
                           countNear(s, rows, 0xD8DEE6, 60) > 300 && countNear(s, rows, 0xF0F888, 60) > 50;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the frame is drawn with its board";
    cairo_surface_t* shot = screenshot(rc.left, rc.top, w, hgt);
    EXPECT_TRUE(PngCodec::save(shot, home_ + "/main-frame-x11.png"));
    cairo_surface_destroy(shot);
    // Only what changes is sent to the screen, and after every step it shows exactly the
    // frame's full picture.
    EXPECT_TRUE(showsFullComposition(h)) << "the first picture";
    const uint64_t sentBefore = x11PutCounts().putPixels;
    pushTicker("cn.BTC", L"25440.00");
    pushTicker("com.LTC", L"24.100");
    EXPECT_TRUE(showsFullComposition(h)) << "two rows of the board changed";
    EXPECT_LT(x11PutCounts().putPixels - sentBefore, static_cast<uint64_t>(w) * hgt / 4) << "not the whole frame";

    // A real click on the login button opens the login window, modal over the frame; it is
    // closed again from inside its own loop.
    CControlUI* login = Dui::findControl(h, L"loginbtn");
    ASSERT_NE(login, nullptr);
    const RECT& lp = login->GetPos();
    const int x = rc.left + (lp.left + lp.right) / 2, y = rc.top + (lp.top + lp.bottom) / 2;
    bool opened = false, modal = false;
    TestLoop::setIdleHandler([&] {
        CLoginWnd* w = CLoginWnd::current();
        if (!w || !::IsWindow(w->GetHWND()) || opened) return false;
        opened = true;
        modal = !::IsWindowEnabled(h);
        ::PostMessageW(w->GetHWND(), WM_CLOSE, 0, 0);
        return true;
    });
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    EXPECT_TRUE(showsFullComposition(h)) << "the login button hot under the pointer";
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(pumpUntil([&] { return opened && !CLoginWnd::isOpen(); })) << "the login window opens";
    TestLoop::setIdleHandler(nullptr);
    EXPECT_TRUE(modal) << "over the disabled frame";
    EXPECT_TRUE(showsFullComposition(h)) << "the login window closed";

    // Restored to its normal size and maximised again: the picture follows each size.
    ::ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(showsFullComposition(h)) << "restored";
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(showsFullComposition(h)) << "maximised again";

    ::DestroyWindow(h);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(h); }));
    unsetenv("VELMOR_SITES_FILE");
}

}  // namespace
