// The splash on the x11 back end: it is centred on the screen, drawn from the skin with its
// version and progress texts, and a screenshot of it is kept (splash-x11.png in the test's
// home).
#include <cairo.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Application.h"
#include "app/SplashScreenWnd.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "tests/support/PixelCount.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor::Platform;

using Velmor::Testing::countNear;

class SplashX11 : public Velmor::Testing::X11Test {};

TEST_F(SplashX11, TheSplashIsCentredAndDrawnWithItsTexts) {
    // The start-up it begins must not reach out: both sites are unreachable, and the quit
    // when it closes must not end the test program.
    const std::string sites = home_ + "/sites.conf";
    std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    Application::setProcessEnder([](int) {});
    CPaintManagerUI::SetResourceZip(L"skin.zip");

    SplashScreenWnd* splash = SplashScreenWnd::create();
    ASSERT_NE(splash, nullptr);
    splash->ShowWindow(true, true);
    HWND h = splash->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    RECT rc;
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.right - rc.left, 480);
    EXPECT_EQ(rc.bottom - rc.top, 280);
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi);
    EXPECT_NEAR((rc.left + rc.right) / 2, (mi.rcWork.left + mi.rcWork.right) / 2, 1) << "centred";
    EXPECT_EQ(splash->getVersionText(), L"Version 2.1.0");
    EXPECT_EQ(splash->getInfoText(), L"正在加载本地数据……");

    // The background from the skin, and the light version and info texts on it.
    const int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
    const RECT versionBand{0, 136, w, 160};
    const RECT infoBand{48, hgt - 40, w, hgt - 12};
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, w, hgt);
        const bool drawn = countNear(s, RECT{4, 40, 40, 60}, 0x11213A, 12) > 300 &&
                           countNear(s, versionBand, 0xB8C7DA, 90) > 20 && countNear(s, infoBand, 0xE6EDF5, 90) > 20;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the splash is drawn";
    cairo_surface_t* shot = screenshot(rc.left, rc.top, w, hgt);
    EXPECT_TRUE(PngCodec::save(shot, home_ + "/splash-x11.png"));
    cairo_surface_destroy(shot);

    splash->Close(IDOK);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(h); }));
    unsetenv("VELMOR_SITES_FILE");
}
