// The main frame on screens of the sizes traders use, each on an Xvfb of its own at that size,
// without a window manager and under openbox: maximised it is the work area, restored with its
// own button it lies inside the screen, and at a size another client gives it (as a tiling
// manager does), restored or maximised, it takes that size and lays itself out at it; in each
// state every control of its title band is whole and on the screen. The smallest size told to
// the manager is the skin's, but never more than the work area. The pictures stay in the
// test's home (main-frame-<width>x<height>-<bare|openbox>-<state>.png).
#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/TickerList.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "tests/support/WindowManager.h"
#include "tests/support/X11Fixture.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

struct ScreenCase {
    int width, height;
    bool windowManager;
};

std::string caseName(const ScreenCase& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.windowManager ? "-openbox" : "-bare");
}

void PrintTo(const ScreenCase& s, std::ostream* os) { *os << caseName(s); }

class MainFrameScreenSize : public Velmor::Testing::X11Test, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // A display of the case's size, and openbox on it when the case has a manager; the
    // suite's own display comes back afterwards.
    void SetUp() override {
        const char* given = std::getenv("DISPLAY");
        hadDisplay_ = given != nullptr;
        if (given) savedDisplay_ = given;
        ::unsetenv("DISPLAY");
        const ScreenCase& s = GetParam();
        ASSERT_TRUE(xvfb_.startIfNeeded(std::to_string(s.width) + "x" + std::to_string(s.height) + "x24"))
            << xvfb_.error();
        if (s.windowManager) ASSERT_TRUE(manager_.start()) << manager_.error();
        X11Test::SetUp();
    }
    void TearDown() override {
        X11Test::TearDown();
        manager_.stop();
        xvfb_.stop();
        if (hadDisplay_) ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
        ::unsetenv("VELMOR_SITES_FILE");
    }

    // The frame as the splash makes it: hidden, built in its stages, then shown maximised.
    HWND openMainFrame() {
        const std::string sites = home_ + "/sites.conf";
        std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
        ::setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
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
        if (!frame) return nullptr;
        TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        if (!frame->isReady()) return nullptr;
        ::ShowWindow(frame->GetHWND(), SW_SHOWMAXIMIZED);
        return frame->GetHWND();
    }

    // The work area as the screen has it: the manager's _NET_WORKAREA, else the whole screen.
    RECT workArea() {
        const ScreenCase& s = GetParam();
        const std::vector<unsigned long> area = propertyLongs(DefaultRootWindow(inspect_), "_NET_WORKAREA");
        if (s.windowManager && area.size() >= 4)
            return RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
                        static_cast<LONG>(area[1] + area[3])};
        return RECT{0, 0, s.width, s.height};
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

    XSizeHints normalHints(unsigned long xid) {
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(inspect_, xid, &hints, &supplied);
        return hints;
    }

    static RECT layerRect(HWND h) {
        RECT rc{};
        ::GetWindowRect(h, &rc);
        return rc;
    }
    static int laidOutWidth(HWND h) {
        CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
        if (!pm || !pm->GetRoot()) return -1;
        const RECT r = pm->GetRoot()->GetPos();
        return r.right - r.left;
    }
    static bool sameRect(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    // The X window, the layer's window and the layout agree on the window's place and size.
    bool settled(HWND h, unsigned long xid) {
        const RECT x = onScreen(xid);
        return viewable(xid) && sameRect(x, layerRect(h)) && laidOutWidth(h) == x.right - x.left;
    }

    // Every visible control of the title band whole, inside the window and on the screen; the
    // buttons a trader needs among them. The picture is kept.
    void expectFitsTheScreen(HWND h, unsigned long xid, const char* state) {
        SCOPED_TRACE(state);
        const ScreenCase& s = GetParam();
        const RECT x = onScreen(xid);
        EXPECT_TRUE(sameRect(x, layerRect(h))) << "the program's window is where the X window is";
        EXPECT_EQ(laidOutWidth(h), x.right - x.left) << "laid out at the X window's width";
        EXPECT_GE(x.left, 0);
        EXPECT_GE(x.top, 0);
        EXPECT_LE(x.right, s.width) << "the window reaches past the screen's right edge";
        EXPECT_LE(x.bottom, s.height);

        auto* band = static_cast<CContainerUI*>(Dui::findControl(h, L"caption")->GetInterface(L"Container"));
        ASSERT_NE(band, nullptr);
        for (int i = 0; i < band->GetCount(); ++i) {
            CControlUI* c = band->GetItemAt(i);
            if (!c->IsVisible()) continue;
            const RECT r = c->GetPos();
            SCOPED_TRACE(c->GetName().empty() ? std::wstring(L"#") + std::to_wstring(i) : c->GetName());
            EXPECT_GE(r.right - r.left, c->GetFixedWidth()) << "cut";
            EXPECT_LE(r.right, x.right - x.left) << "outside the window";
            EXPECT_LE(x.left + r.right, s.width) << "off the screen";
            EXPECT_GE(x.left + r.left, 0) << "off the screen";
        }
        const bool zoomed = ::IsZoomed(h) != FALSE;
        for (const wchar_t* name : {L"pricealert", L"loginbtn", L"minbtn", zoomed ? L"restorebtn" : L"maxbtn", L"closebtn"}) {
            SCOPED_TRACE(name);
            CControlUI* c = Dui::findControl(h, name);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->IsVisible());
        }
        cairo_surface_t* shot = screenshot(0, 0, s.width, s.height);
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/main-frame-" + caseName(s) + "-" + state + ".png"));
        cairo_surface_destroy(shot);
    }

    // A real click in the middle of a control of the window.
    bool click(HWND h, unsigned long xid, const wchar_t* name) {
        CControlUI* c = Dui::findControl(h, name);
        if (!c) return false;
        const RECT x = onScreen(xid), r = c->GetPos();
        return xdotool({"mousemove", std::to_string(x.left + (r.left + r.right) / 2),
                        std::to_string(x.top + (r.top + r.bottom) / 2)}) &&
               xdotool({"click", "1"});
    }

    Velmor::Testing::XvfbServer xvfb_;
    Velmor::Testing::WindowManager manager_;
    std::string savedDisplay_;
    bool hadDisplay_ = false;
};

TEST_P(MainFrameScreenSize, MaximisedRestoredAndSizedFromOutsideItFitsTheScreen) {
    const ScreenCase& s = GetParam();
    const HWND h = openMainFrame();
    ASSERT_NE(h, nullptr);
    const unsigned long xid = x11WindowOf(h);
    const RECT work = workArea();
    const LONG workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const SIZE skinLeast = CPaintManagerUI::FromWindow(h)->GetMinInfo();
    ASSERT_GT(skinLeast.cx, 0);

    // Maximised, as the program starts: the work area, whatever the manager.
    ASSERT_TRUE(pumpUntil([&] { return settled(h, xid) && sameRect(onScreen(xid), work); }))
        << "maximised: the X window is " << onScreen(xid).right - onScreen(xid).left << " wide on a work area "
        << workWidth << " wide";
    expectFitsTheScreen(h, xid, "maximised");
    // The manager is told the smallest size, which is no more than the screen holds (and the
    // skin's where the screen is wide enough).
    const XSizeHints hints = normalHints(xid);
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, std::min<LONG>(skinLeast.cx, workWidth));
    EXPECT_EQ(hints.min_height, std::min<LONG>(skinLeast.cy, workHeight));

    // 还原 with its own button: the size it was made at (800x600, brought up to its smallest
    // width), inside the screen.
    ASSERT_TRUE(click(h, xid, L"restorebtn"));
    ASSERT_TRUE(pumpUntil([&] { return !::IsZoomed(h) && settled(h, xid); })) << "restored";
    const RECT restored = onScreen(xid);
    EXPECT_EQ(restored.right - restored.left, std::min<LONG>(skinLeast.cx, workWidth));
    EXPECT_EQ(restored.bottom - restored.top, 600);
    expectFitsTheScreen(h, xid, "restored");

    // Another client sizes it, as a tiling manager does: restored, and maximised again with its
    // own button. Without a manager that is the size; openbox keeps the smallest size it was
    // told. A maximised window given another size is a normal window of that size (it is not
    // made the work area again against the manager).
    const struct {
        const char* state;
        bool maximisedFirst;
        int width, height;
    } sizings[] = {{"restored-sized-from-outside", false, 800, 560}, {"maximised-sized-from-outside", true, 900, 500}};
    for (const auto& sizing : sizings) {
        SCOPED_TRACE(sizing.state);
        if (sizing.maximisedFirst) {
            ASSERT_TRUE(click(h, xid, L"maxbtn"));
            ASSERT_TRUE(pumpUntil([&] { return ::IsZoomed(h) && settled(h, xid) && sameRect(onScreen(xid), work); }))
                << "maximised again";
        }
        ASSERT_TRUE(xdotool({"windowsize", std::to_string(xid), std::to_string(sizing.width),
                             std::to_string(sizing.height)}));
        const int wantWidth = s.windowManager ? std::max(sizing.width, hints.min_width) : sizing.width;
        ASSERT_TRUE(pumpUntil([&] {
            const RECT x = onScreen(xid);
            return settled(h, xid) && x.right - x.left == wantWidth && x.bottom - x.top == sizing.height;
        })) << "the X window is " << onScreen(xid).right - onScreen(xid).left << "x"
            << onScreen(xid).bottom - onScreen(xid).top << ", the program's "
            << layerRect(h).right - layerRect(h).left << " wide, laid out " << laidOutWidth(h);
        // It stays at that size: nothing of the program's asks for another.
        EXPECT_FALSE(pumpUntil(
            [&] {
                const RECT x = onScreen(xid);
                return x.right - x.left != wantWidth || x.bottom - x.top != sizing.height || !settled(h, xid);
            },
            500));
        EXPECT_FALSE(::IsZoomed(h));
        expectFitsTheScreen(h, xid, sizing.state);
    }

    ::DestroyWindow(h);
    ASSERT_TRUE(pumpUntil([&] { return !::IsWindow(h); }));
}

// Screens narrower than the skin's smallest width, and the two common ones that hold it.
INSTANTIATE_TEST_SUITE_P(Screens, MainFrameScreenSize,
                         ::testing::Values(ScreenCase{1024, 768, false}, ScreenCase{1024, 768, true},
                                           ScreenCase{1152, 864, false}, ScreenCase{1152, 864, true},
                                           ScreenCase{1280, 720, false}, ScreenCase{1280, 720, true},
                                           ScreenCase{1366, 768, false}, ScreenCase{1366, 768, true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             std::string n = caseName(info.param);
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
