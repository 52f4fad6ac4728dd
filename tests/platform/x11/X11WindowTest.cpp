// The x11 back end against a real X server: window placement and hints, input from XTEST,
// pictures on the screen, and what the server or a window manager tells the windows.

#include "platform/display/DisplayBackend.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/gdi.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/Modal.h"
#include "tests/support/X11Fixture.h"
#include "tests/support/PlatformRecords.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace Velmor::Platform;
using namespace Velmor::Testing;

namespace {

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool contains(const std::vector<unsigned long>& v, unsigned long x) { return std::find(v.begin(), v.end(), x) != v.end(); }

uint32_t pixelOf(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * cairo_image_surface_get_stride(s) +
                                              static_cast<size_t>(x) * 4);
}

}  // namespace

TEST_F(X11Test, TopLevelWindowsBecomeXWindowsPlacedAndDescribedByTheLayer) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 40, 50, 200, 100, 0xFF202020, nullptr, 0, L"Velmor");
    HWND popup = make(WS_POPUP | WS_VISIBLE, 300, 200, 240, 160, 0xFF404040, owner, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                      L"Velmor客户端");
    HWND child = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, 0xFFFF0000, owner);
    ASSERT_TRUE(owner && popup && child);
    const unsigned long xo = x11WindowOf(owner), xp = x11WindowOf(popup);
    ASSERT_NE(xo, 0u);
    ASSERT_NE(xp, 0u);
    EXPECT_EQ(x11WindowOf(child), 0u) << "children are regions of their top-level window";
    ASSERT_TRUE(pumpUntil([&] { return viewable(xo) && viewable(xp); }));
    EXPECT_EQ(rectText(xGeometry(xo)), "40,50,240,150");
    EXPECT_EQ(rectText(xGeometry(xp)), "300,200,540,360");

    EXPECT_EQ(propertyText(xp, "_NET_WM_NAME"), u8"Velmor客户端");
    EXPECT_EQ(propertyText(xo, "WM_NAME"), "Velmor");
    SetWindowTextW(owner, L"KlineDataSelector");
    EXPECT_TRUE(pumpUntil([&] { return propertyText(xo, "_NET_WM_NAME") == "KlineDataSelector"; }));

    const std::vector<unsigned long> motif = propertyLongs(xp, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_TRUE(motif[0] & 2) << "decorations are set";
    EXPECT_EQ(motif[2], 0u) << "and there are none: the skin draws every caption";
    EXPECT_EQ(propertyLongs(xp, "WM_TRANSIENT_FOR"), std::vector<unsigned long>{xo});
    EXPECT_TRUE(propertyLongs(xo, "WM_TRANSIENT_FOR").empty());
    const std::vector<unsigned long> state = propertyLongs(xp, "_NET_WM_STATE");
    EXPECT_TRUE(contains(state, atom("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(contains(state, atom("_NET_WM_STATE_SKIP_TASKBAR")));
    EXPECT_TRUE(propertyLongs(xo, "_NET_WM_STATE").empty());
    EXPECT_TRUE(contains(propertyLongs(xo, "WM_PROTOCOLS"), atom("WM_DELETE_WINDOW")));

    // There is no window manager: the layer's moves, hides, minimise and restore are done
    // to the X windows directly.
    MoveWindow(popup, 500, 400, 100, 80, TRUE);
    EXPECT_TRUE(pumpUntil([&] { return rectText(xGeometry(xp)) == "500,400,600,480"; }));
    // Two quick moves: the server's echo of the first must not pull the window back.
    clearReceived();
    MoveWindow(popup, 20, 30, 100, 80, TRUE);
    MoveWindow(popup, 40, 60, 120, 90, TRUE);
    EXPECT_TRUE(pumpUntil([&] { return rectText(xGeometry(xp)) == "40,60,160,150"; }));
    TestLoop::runUntilIdle();
    RECT now;
    GetWindowRect(popup, &now);
    EXPECT_EQ(rectText(now), "40,60,160,150");
    EXPECT_EQ(received(popup, WM_MOVE).size(), 2u) << "one per move, no echo";
    ShowWindow(popup, SW_HIDE);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(xp); }));
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(pumpUntil([&] { return viewable(xp); }));
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(xo) && !viewable(xp); })) << "owned windows hide with the owner";
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(pumpUntil([&] { return viewable(xo) && viewable(xp); }));
    DestroyWindow(owner);
    EXPECT_EQ(x11WindowOf(popup), 0u) << "owned windows die with their owner";
    EXPECT_TRUE(pumpUntil([&] {
        XWindowAttributes a;
        return !XGetWindowAttributes(inspect_, xo, &a) && !XGetWindowAttributes(inspect_, xp, &a);
    }));
}

TEST_F(X11Test, MonitorsComeFromTheServerAndTheWholeScreenIsWorkAreaWithoutAWindowManager) {
    const std::vector<MonitorSpec> ms = monitors();
    ASSERT_FALSE(ms.empty());
    const RECT screen{0, 0, DisplayWidth(inspect_, DefaultScreen(inspect_)), DisplayHeight(inspect_, DefaultScreen(inspect_))};
    EXPECT_EQ(rectText(ms.front().monitor), rectText(screen));
    EXPECT_EQ(rectText(ms.front().work), rectText(screen));
    // Maximising fills that work area.
    HWND w = make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0xFF101010);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(pumpUntil([&] { return rectText(xGeometry(x11WindowOf(w))) == rectText(screen); }));
}

TEST_F(X11Test, ClicksAndWheelReachTheWindowUnderThePointerAtItsClientCoordinates) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 120, 300, 200, 0xFF3060A0);
    HWND c = make(WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, 0xFFE02020, w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(w)); }));
    clearReceived();

    ASSERT_TRUE(xdotool({"mousemove", "150", "170", "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_LBUTTONUP); }));
    std::vector<Got> downs = received(w, WM_LBUTTONDOWN), ups = received(w, WM_LBUTTONUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 50);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 50);
    EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
    std::vector<Got> moves = received(w, WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 50);

    // Over the child, in the child's own coordinates; the right button too.
    clearReceived();
    ASSERT_TRUE(xdotool({"mousemove", "310", "225", "click", "3"}));
    ASSERT_TRUE(pumpUntil([&] { return gotMessage(c, WM_RBUTTONUP); }));
    downs = received(c, WM_RBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
    EXPECT_FALSE(gotMessage(w, WM_RBUTTONDOWN));

    // The wheel: one notch is 120, away from the user positive, at screen coordinates.
    clearReceived();
    ASSERT_TRUE(xdotool({"mousemove", "150", "170", "click", "4", "click", "5"}));
    ASSERT_TRUE(pumpUntil([&] { return received(w, WM_MOUSEWHEEL).size() == 2; }));
    std::vector<Got> wheel = received(w, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 170);
    EXPECT_FALSE(gotMessage(w, WM_LBUTTONDOWN)) << "wheel buttons are not clicks";
}

TEST_F(X11Test, KeysArriveWithTheirVirtualKeyCodesAndTypedCharacters) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0xFF303030);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(w)) && GetFocus() == w; }));
    // Keys the layout lacks sit on spare key codes for the test. (xdotool would bind one for
    // the moment of the press and take it back before a client can read the key map.)
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(inspect_, &minCode, &maxCode);
    std::vector<KeyCode> spare;
    for (int kc = maxCode; kc >= minCode && spare.size() < 2; --kc) {
        int per = 0;
        KeySym* syms = XGetKeyboardMapping(inspect_, static_cast<KeyCode>(kc), 1, &per);
        bool empty = true;
        for (int i = 0; i < per; ++i) empty = empty && syms[i] == NoSymbol;
        if (syms) XFree(syms);
        if (empty) spare.push_back(static_cast<KeyCode>(kc));
    }
    ASSERT_EQ(spare.size(), 2u);
    KeySym extra[2][2] = {{XK_Cyrillic_a, XK_Cyrillic_A}, {XK_EuroSign, XK_EuroSign}};
    for (int i = 0; i < 2; ++i) XChangeKeyboardMapping(inspect_, spare[i], 2, extra[i], 1);
    XSync(inspect_, False);
    ASSERT_TRUE(xdotool({"mousemove", "150", "150"}));
    struct Case {
        const char* keys;
        UINT vk;
        std::wstring chars;
    } cases[] = {
        {"a", 'A', L"a"},
        {"shift+a", 'A', L"A"},
        {"shift+2", '2', L"@"},  // the key is '2' whatever Shift makes of it
        {"ctrl+a", 'A', std::wstring(1, wchar_t(1))},
        {"Return", VK_RETURN, L"\r"},
        {"BackSpace", VK_BACK, L"\b"},
        {"Escape", VK_ESCAPE, std::wstring(1, wchar_t(0x1B))},
        {"period", VK_OEM_PERIOD, L"."},
        {"Delete", VK_DELETE, L""},
        {"F6", VK_F6, L""},
        {"Left", VK_LEFT, L""},
        {"KP_Add", VK_ADD, L"+"},
        {"Cyrillic_a", VK_PACKET, L"\u0430"},  // a key the layout lacks: a character only
        {"EuroSign", VK_PACKET, L"\u20ac"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        clearReceived();
        EXPECT_TRUE(xdotool({"key", k.keys}));
        const bool released = pumpUntil([&] {
            for (const Got& g : received(w, WM_KEYUP))
                if (g.wParam == k.vk) return true;
            return false;
        });
        EXPECT_TRUE(released) << "no key-up";
        if (!released) continue;
        std::vector<UINT> keys;
        for (const Got& g : received(w, WM_KEYDOWN))
            if (g.wParam != VK_SHIFT && g.wParam != VK_CONTROL) keys.push_back(static_cast<UINT>(g.wParam));
        EXPECT_EQ(keys, std::vector<UINT>{k.vk});
        std::wstring chars;
        for (const Got& g : received(w, WM_CHAR)) chars += static_cast<wchar_t>(g.wParam);
        EXPECT_EQ(chars, k.chars);
    }
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "modifiers come up again";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (KeyCode kc : spare) XChangeKeyboardMapping(inspect_, kc, 2, none, 1);
    XSync(inspect_, False);
}

// The server repeats no key in a test but the one the test holds on purpose: a Tab whose press
// and release a loaded machine holds apart, past the server's own delay or while another key is
// held with its repeat quickened, is still one Tab (a repeated Tab was a second step of a
// window manager's Alt+Tab, which ended the switch on the program's own window).
TEST_F(X11Test, OnlyTheKeyATestHoldsRepeats) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0xFF303030);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(w)) && GetFocus() == w; }));
    const std::vector<std::string> slowTab = {"keydown", "Tab", "sleep", "0.8", "keyup", "Tab"};
    auto downs = [&](UINT vk) {
        size_t n = 0;
        for (const Got& g : received(w, WM_KEYDOWN)) n += g.wParam == vk;
        return n;
    };
    auto tabReleased = [&] { return pumpUntil([&] { return !Input::isKeyDown(VK_TAB) && downs(VK_TAB) > 0; }); };

    clearReceived();
    ASSERT_TRUE(xdotoolPaced(slowTab));
    ASSERT_TRUE(tabReleased());
    EXPECT_EQ(downs(VK_TAB), 1u) << "Tab held past the server's repeat delay";

    clearReceived();
    ASSERT_TRUE(whileKeyHeld("1", [&] { return xdotoolPaced({"keydown", "Tab", "sleep", "0.2", "keyup", "Tab"}); }));
    ASSERT_TRUE(tabReleased());
    EXPECT_GT(downs('1'), 1u) << "the key held repeats";
    EXPECT_EQ(downs(VK_TAB), 1u) << "Tab held while the held key's repeat is quickened";
}

TEST_F(X11Test, TheScreenShowsTheComposedPictureAndAScreenshotKeepsIt) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 120, 300, 200, 0xFF3060A0);
    make(WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, 0xFFE02020, w);
    ASSERT_TRUE(waitForPixel(105, 125, 0xFF3060A0));
    ASSERT_TRUE(waitForPixel(310, 225, 0xFFE02020));

    cairo_surface_t* shot = screenshot(100, 120, 300, 200);
    const std::string path = home_ + "/x11-window.png";
    const bool saved = PngCodec::save(shot, path);
    cairo_surface_destroy(shot);
    ASSERT_TRUE(saved) << path;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cairo_surface_t* png = PngCodec::decode(bytes.data(), bytes.size());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(png), 300);
    struct Sample {
        int x, y;
        uint32_t colour;
    } samples[] = {{0, 0, 0xFF3060A0},     {299, 199, 0xFF3060A0}, {199, 100, 0xFF3060A0}, {200, 100, 0xFFE02020},
                   {279, 159, 0xFFE02020}, {280, 159, 0xFF3060A0}, {279, 160, 0xFF3060A0}};
    for (const Sample& s : samples)
        EXPECT_EQ(pixelOf(png, s.x, s.y), s.colour) << s.x << "," << s.y;
    cairo_surface_destroy(png);
}

TEST_F(X11Test, AnUncoveredWindowIsShownAgainFromItsKeptPicture) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0xFF208040);
    ASSERT_TRUE(waitForPixel(160, 160, 0xFF208040));
    // Another client's window covers part of it, then goes away.
    ::Window root = DefaultRootWindow(inspect_);
    ::Window cover = XCreateSimpleWindow(inspect_, root, 150, 150, 100, 100, 0, 0, 0xFFFFFF);
    XMapRaised(inspect_, cover);
    XFlush(inspect_);
    ASSERT_TRUE(waitForPixel(160, 160, 0xFFFFFFFF));
    const size_t paints = received(w, WM_PAINT).size();
    XDestroyWindow(inspect_, cover);
    XFlush(inspect_);
    EXPECT_TRUE(waitForPixel(160, 160, 0xFF208040));
    EXPECT_EQ(received(w, WM_PAINT).size(), paints) << "the picture is current: nothing paints again";
}

TEST_F(X11Test, MovesAndCloseRequestsFromOutsideReachTheLayer) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF505050);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw); }));
    clearReceived();
    // As a window manager would move and size it.
    XMoveResizeWindow(inspect_, xw, 400, 300, 320, 240);
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] {
        RECT r;
        return GetWindowRect(w, &r) && rectText(r) == "400,300,720,540";
    }));
    std::vector<Got> moved = received(w, WM_MOVE), sized = received(w, WM_SIZE);
    ASSERT_FALSE(moved.empty());
    ASSERT_FALSE(sized.empty());
    EXPECT_EQ(GET_X_LPARAM(moved.back().lParam), 400);
    EXPECT_EQ(GET_Y_LPARAM(moved.back().lParam), 300);
    EXPECT_EQ(LOWORD(sized.back().lParam), 320);
    EXPECT_EQ(HIWORD(sized.back().lParam), 240);
    EXPECT_TRUE(waitForPixel(715, 535, 0xFF505050)) << "repainted at the new size";

    // The close button of a window manager: WM_DELETE_WINDOW becomes WM_CLOSE, except for a
    // window disabled under a modal one.
    HWND disabled = make(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0xFF000080);
    EnableWindow(disabled, FALSE);
    const unsigned long xd = x11WindowOf(disabled);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xd); }));
    for (unsigned long target : {xd, xw}) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = target;
        ev.xclient.message_type = atom("WM_PROTOCOLS");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(inspect_, target, False, NoEventMask, &ev);
    }
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(w); }));
    EXPECT_TRUE(gotMessage(w, WM_CLOSE));
    EXPECT_TRUE(IsWindow(disabled)) << "its request came first and was refused";
    EXPECT_FALSE(gotMessage(disabled, WM_CLOSE));
    EXPECT_TRUE(pumpUntil([&] {
        XWindowAttributes a;
        return !XGetWindowAttributes(inspect_, xw, &a);
    }));
}

TEST_F(X11Test, AWindowManagersIconifyAndRestoreReachTheLayer) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF405060);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw); }));
    // Our own hide and show are not taken for someone else's. The other client follows them
    // by their events: a look at the window could still see it mapped from before the hide,
    // and its unmap below would then meet a window that was not mapped again yet.
    XSelectInput(inspect_, xw, StructureNotifyMask);
    XSync(inspect_, False);
    clearReceived();
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    bool unmapped = false;
    ASSERT_TRUE(pumpUntil([&] {
        XEvent ev;
        while (XCheckWindowEvent(inspect_, xw, StructureNotifyMask, &ev)) {
            if (ev.type == UnmapNotify) unmapped = true;
            if (ev.type == MapNotify && unmapped) return true;
        }
        return false;
    }));
    ASSERT_TRUE(viewable(xw));
    TestLoop::runUntilIdle();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsWindowVisible(w));
    for (const Got& g : received(w, WM_SIZE)) EXPECT_NE(g.wParam, static_cast<WPARAM>(SIZE_MINIMIZED));

    XUnmapWindow(inspect_, xw);
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(w) != FALSE; }));
    XMapWindow(inspect_, xw);
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return !IsIconic(w); }));
    EXPECT_TRUE(waitForPixel(110, 110, 0xFF405060)) << "shown again";
}

TEST_F(X11Test, FocusTakenByAnotherClientKillsFocusAndAClickBringsItBack) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF606060);
    const unsigned long xw = x11WindowOf(w);
    auto xFocus = [&] {
        ::Window f;
        int revert;
        XGetInputFocus(inspect_, &f, &revert);
        return f;
    };
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw) && xFocus() == xw; })) << "activation gives it the keyboard";
    EXPECT_EQ(GetFocus(), w);
    clearReceived();

    ::Window other = XCreateSimpleWindow(inspect_, DefaultRootWindow(inspect_), 600, 500, 50, 50, 0, 0, 0);
    XMapWindow(inspect_, other);
    XSync(inspect_, False);
    ASSERT_TRUE(pumpUntil([&] { return viewable(other); }));
    XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_KILLFOCUS); }));
    EXPECT_EQ(received(w, WM_KILLFOCUS).back().wParam, 0u) << "focus went to no window of ours";
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);

    clearReceived();
    ASSERT_TRUE(xdotool({"mousemove", "150", "150", "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_SETFOCUS) && xFocus() == xw; }));
    EXPECT_EQ(GetActiveWindow(), w);
    XDestroyWindow(inspect_, other);
    XFlush(inspect_);
}

// A key held as the keyboard leaves the program and released elsewhere (to a window manager's
// grab, as Alt+Tab under one; to another program's window) is up when the keyboard comes back:
// a held Alt made every key after it a system key, a held Tab made the next Tab a repeat, a
// held Ctrl or Shift went with every click and every GetKeyState. Typing, Tab and clicks are
// plain again. Also when the press, the keyboard leaving, the release and the return are all
// read in one turn of the loop: the press still waits in the queue when the keyboard's state
// comes, and retrieving it later must not make the key held again.
TEST_F(X11Test, AKeyReleasedWhileTheKeyboardWasElsewhereIsUpWhenItComesBack) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF606060);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw) && keyboardFocus() == xw; }));
    // Another program's window: it takes the keyboard, or grabs it as a window manager does.
    const unsigned long other = otherProgramWindow();

    const struct {
        const char* name;
        UINT vk;
    } keys[] = {{"Alt_L", VK_MENU}, {"Control_L", VK_CONTROL}, {"Shift_L", VK_SHIFT}, {"Tab", VK_TAB}};
    for (const bool oneTurn : {false, true})
        for (const bool grab : {true, false})
            for (const auto& k : keys) {
                SCOPED_TRACE(std::string(k.name) + (grab ? " released in a grab" : " released in another window") +
                             (oneTurn ? ", all read in one turn" : ""));
                clearReceived();
                ASSERT_TRUE(xdotool({"keydown", k.name}));
                if (!oneTurn) ASSERT_TRUE(pumpUntil([&] { return GetKeyState(static_cast<int>(k.vk)) < 0; }));
                if (grab)
                    ASSERT_EQ(XGrabKeyboard(inspect_, other, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                              GrabSuccess);
                else
                    XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
                XSync(inspect_, False);
                if (!grab && !oneTurn) ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == nullptr; }));
                ASSERT_TRUE(xdotool({"keyup", k.name}));
                if (grab) XUngrabKeyboard(inspect_, CurrentTime);
                if (oneTurn && !grab) XSetInputFocus(inspect_, xw, RevertToParent, CurrentTime);
                XSync(inspect_, False);
                if (oneTurn) {
                    // Everything above is read in this one turn; the press reached the window.
                    TestLoop::runUntilIdle();
                    bool pressed = false;
                    for (const UINT down : {WM_KEYDOWN, WM_SYSKEYDOWN})
                        for (const Got& g : received(w, down)) pressed = pressed || g.wParam == k.vk;
                    ASSERT_TRUE(pressed);
                }
                // Back: a click on the window (which takes the keyboard again when it went), then a
                // letter and Tab.
                clearReceived();
                ASSERT_TRUE(xdotool({"mousemove", "150", "150", "click", "1"}));
                ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_LBUTTONUP) && keyboardFocus() == xw; }));
                ASSERT_TRUE(xdotool({"key", "a", "key", "Tab"}));
                ASSERT_TRUE(pumpUntil([&] {
                    for (const UINT up : {WM_KEYUP, WM_SYSKEYUP})
                        for (const Got& g : received(w, up))
                            if (g.wParam == VK_TAB) return true;
                    return false;
                }));
                EXPECT_GE(GetKeyState(static_cast<int>(k.vk)), 0);
                EXPECT_FALSE(Input::isKeyDown(k.vk));
                EXPECT_TRUE(received(w, WM_SYSKEYDOWN).empty()) << "no key after it is a system key";
                std::vector<std::pair<WPARAM, bool>> downs;  // key, repeat bit
                for (const Got& g : received(w, WM_KEYDOWN)) downs.emplace_back(g.wParam, (g.lParam & (1L << 30)) != 0);
                EXPECT_EQ(downs, (std::vector<std::pair<WPARAM, bool>>{{'A', false}, {VK_TAB, false}}));
                std::wstring chars;
                for (const Got& g : received(w, WM_CHAR)) chars += static_cast<wchar_t>(g.wParam);
                EXPECT_EQ(chars, L"a\t");
                const auto clicks = received(w, WM_LBUTTONDOWN);
                ASSERT_FALSE(clicks.empty());
                EXPECT_EQ(clicks.back().wParam & (MK_CONTROL | MK_SHIFT), 0u) << "the click is a plain click";
            }
}

// The keyboard given to the program from outside and taken by another program the moment it
// came (both before the program read either) stays with that program: the program follows the
// server's focus and never asks for it back. It asked the server for the focus it had just
// been given, which then took it back from the program that took it after.
TEST_F(X11Test, AKeyboardTakenTheMomentItCameIsNotTakenBack) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF606060);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw) && keyboardFocus() == xw; }));
    ASSERT_TRUE(clickOtherProgram());
    const unsigned long other = otherProgramWindow();
    XSetInputFocus(inspect_, xw, RevertToParent, CurrentTime);
    XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
    XSync(inspect_, False);
    TestLoop::runUntilIdle();  // the focus in and out, in one turn
    EXPECT_EQ(GetActiveWindow(), nullptr) << "the program kept the activation the server took away";
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(pumpUntil([&] { return keyboardFocus() != other; }, 300)) << "the program took the keyboard back";
    // Given to it and left there, it is the program's.
    XSetInputFocus(inspect_, xw, RevertToParent, CurrentTime);
    XSync(inspect_, False);
    EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == w && GetFocus() == w; }));
}

// A click on the program's window, then another program taking the keyboard after it (later
// by the server's clock), both before the program read the click: the keyboard stays with that
// program, and the layer follows it. The program asked for the keyboard as of now, not as of
// the click, and so took it back. Left to the program, a click takes it.
TEST_F(X11Test, AClickTheKeyboardWasTakenAfterLeavesItWithTheProgramThatTookIt) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF606060);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw) && keyboardFocus() == xw; }));
    ASSERT_TRUE(clickOtherProgram());
    const unsigned long other = otherProgramWindow();
    ASSERT_TRUE(xdotool({"mousemove", "150", "150", "click", "1"}));
    const unsigned long clicked = serverTime();  // no earlier than the click
    while (serverTime() <= clicked) {
    }
    XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
    XSync(inspect_, False);
    clearReceived();
    // Once the click reached the window, the program has asked the server and heard its answer.
    ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_LBUTTONUP); }));
    EXPECT_EQ(keyboardFocus(), other) << "the program took the keyboard back";
    EXPECT_EQ(GetActiveWindow(), nullptr) << "the layer kept an activation the server refused";
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_TRUE(xdotool({"mousemove", "150", "150", "click", "1"}));
    EXPECT_TRUE(pumpUntil([&] { return keyboardFocus() == xw && GetActiveWindow() == w && GetFocus() == w; }));
}

// Another program takes the keyboard, then the trader clicks the program's active window, and
// the program reads both in one turn: the click takes the keyboard back (it came after the
// take), and what the trader types next reaches the window. The click met a window the layer
// still took for active, so it asked for nothing, and the keys went to the other program.
TEST_F(X11Test, AClickReadWithTheLossOfTheKeyboardTakesItBack) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0xFF606060);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw) && keyboardFocus() == xw && GetFocus() == w; }));
    const unsigned long other = otherProgramWindow();
    TestLoop::runUntilIdle();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
        XSync(inspect_, False);
        ASSERT_TRUE(xdotool({"mousemove", "150", "150", "click", "1"}));
        clearReceived();
        ASSERT_TRUE(pumpUntil([&] { return gotMessage(w, WM_LBUTTONUP); }));
        EXPECT_TRUE(pumpUntil([&] { return keyboardFocus() == xw; })) << "the keyboard stayed with the other program";
        EXPECT_EQ(GetActiveWindow(), w);
        EXPECT_EQ(GetFocus(), w);
        ASSERT_TRUE(xdotool({"key", "a"}));
        EXPECT_TRUE(pumpUntil([&] { return gotMessage(w, WM_CHAR); })) << "the key typed after the click";
    }
}

TEST_F(X11Test, TheLayersZOrderIsTheScreens) {
    HWND a = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0xFFA00000);
    HWND b = make(WS_POPUP | WS_VISIBLE, 200, 200, 200, 200, 0xFF0000A0);
    ASSERT_TRUE(waitForPixel(250, 250, 0xFF0000A0)) << "the newest window is in front";
    SetForegroundWindow(a);
    EXPECT_TRUE(waitForPixel(250, 250, 0xFFA00000));
    BringWindowToTop(b);
    EXPECT_TRUE(waitForPixel(250, 250, 0xFF0000A0));
    // A topmost window stays in front of a window activated after it.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(b);
    EXPECT_TRUE(waitForPixel(250, 250, 0xFFA00000));
    EXPECT_TRUE(pumpUntil([&] {
        std::vector<unsigned long> s = propertyLongs(x11WindowOf(a), "_NET_WM_STATE");
        return contains(s, atom("_NET_WM_STATE_ABOVE"));
    }));
}

TEST_F(X11Test, FlashingSetsTheUrgencyHintUntilStopped) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, 0xFF707070);
    const unsigned long xw = x11WindowOf(w);
    auto urgent = [&] {
        XWMHints* h = XGetWMHints(inspect_, xw);
        const bool on = h && (h->flags & XUrgencyHint);
        if (h) XFree(h);
        return on && contains(propertyLongs(xw, "_NET_WM_STATE"), atom("_NET_WM_STATE_DEMANDS_ATTENTION"));
    };
    auto calm = [&] {
        XWMHints* h = XGetWMHints(inspect_, xw);
        const bool off = h && !(h->flags & XUrgencyHint) && (h->flags & InputHint) && h->input;
        if (h) XFree(h);
        return off && !contains(propertyLongs(xw, "_NET_WM_STATE"), atom("_NET_WM_STATE_DEMANDS_ATTENTION"));
    };
    ASSERT_TRUE(pumpUntil(calm));
    FLASHWINFO fi{sizeof(FLASHWINFO), w, FLASHW_ALL | FLASHW_TIMER, 0, 0};
    FlashWindowEx(&fi);
    EXPECT_TRUE(pumpUntil(urgent));
    fi.dwFlags = FLASHW_STOP;
    FlashWindowEx(&fi);
    EXPECT_TRUE(pumpUntil(calm)) << "cleared, and the other hints kept";
}

TEST_F(X11Test, TheWindowIconIsTheCompiledInPictureOfItsId) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, 0xFF707070);
    const unsigned long xw = x11WindowOf(w);
    auto icon = [&] {
        std::vector<unsigned long> v = propertyLongs(xw, "_NET_WM_ICON");
        for (unsigned long& x : v) x &= 0xFFFFFFFFul;
        return v;
    };
    SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(107))));
    // Width and height, then straight ARGB rows: the half-transparent grey is not darkened.
    const std::vector<unsigned long> expected{3,          2,          0xFFFF0000, 0xFF00FF00,
                                              0xFF0000FF, 0xFFFFFFFF, 0x00000000, 0x80808080};
    EXPECT_TRUE(pumpUntil([&] { return icon() == expected; }));

    for (HICON gone : {static_cast<HICON>(nullptr), LoadIconW(nullptr, MAKEINTRESOURCEW(999))}) {
        SCOPED_TRACE(gone ? "an id without a picture" : "no icon");
        SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(107))));
        EXPECT_TRUE(pumpUntil([&] { return !icon().empty(); }));
        SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(gone));
        EXPECT_TRUE(pumpUntil([&] { return icon().empty(); })) << "no picture for the id: no icon";
    }
}

namespace {
std::function<void()> g_whileBoxShows;
}

TEST_F(X11Test, AMessageBoxIsDrawnAndAnsweredWithTheMouseOrTheKeyboard) {
    // The owner runs the steps while the box's modal loop is running.
    HWND owner = make(WS_POPUP | WS_VISIBLE, 200, 150, 600, 400, 0xFF404850);
    static const UINT kStep = WM_APP + 7;
    SetWindowLongPtrW(owner, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == kStep && g_whileBoxShows) {
                              auto step = std::move(g_whileBoxShows);
                              g_whileBoxShows = nullptr;
                              step();
                              return 0;
                          }
                          return DefWindowProcW(h, m, wp, lp);
                      }));
    clearMessageBoxAnswers();
    RECT box{};
    g_whileBoxShows = [&] {
        HWND b = FindWindowW(L"VelmorMessageBox", nullptr);
        ASSERT_NE(b, nullptr);
        GetWindowRect(b, &box);
        // The caption strip and the face are drawn, with text on them.
        ASSERT_TRUE(waitForPixel(box.left + 3, box.top + 3, 0xFF2A3240));
        cairo_surface_t* shot = screenshot(box.left, box.top, box.right - box.left, box.bottom - box.top);
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/x11-messagebox.png"));
        int inked = 0;
        for (int y = 30; y < (box.bottom - box.top) - 46; ++y)
            for (int x = 0; x < box.right - box.left; ++x)
                if ((pixelOf(shot, x, y) & 0xFF) < 0x80) ++inked;
        EXPECT_GT(inked, 20) << "the question is written";
        EXPECT_EQ(pixelOf(shot, 3, 40), 0xFFFAFAFAu);
        cairo_surface_destroy(shot);
        // A click on the left half of the button row is yes.
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(box.left + (box.right - box.left) / 4),
                             std::to_string(box.bottom - 22), "click", "1"}));
    };
    PostMessageW(owner, kStep, 0, 0);
    EXPECT_EQ(MessageBoxExW(owner, L"发现新版本，是否升级？", L"升级提示", MB_YESNO, 0), IDYES);
    ASSERT_FALSE(messageBoxLog().empty());
    EXPECT_FALSE(messageBoxLog().back().scripted);
    EXPECT_TRUE(IsWindowEnabled(owner));

    g_whileBoxShows = [&] {
        HWND b = FindWindowW(L"VelmorMessageBox", nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(pumpUntil([&] {
            ::Window f;
            int revert;
            XGetInputFocus(inspect_, &f, &revert);
            return f == x11WindowOf(b);
        })) << "the box has the keyboard";
        ASSERT_TRUE(xdotool({"key", "n"}));
    };
    PostMessageW(owner, kStep, 0, 0);
    EXPECT_EQ(MessageBoxExW(owner, L"发现新版本，是否升级？", L"升级提示", MB_YESNO, 0), IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(X11Test, ALayeredWindowKeepsItsAlphaOnAnArgbVisual) {
    HWND w = CreateWindowExW(WS_EX_LAYERED, L"VelmorX11TestWnd", L"", WS_POPUP | WS_VISIBLE, 50, 50, 40, 40, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    std::vector<uint32_t> frame(40 * 40, 0x80400000u);  // half-transparent red, premultiplied
    frame[0] = 0xFF00FF00u;
    HDC src = createPixelDC(frame.data(), 40, 40, 40 * 4);
    POINT dst{60, 70}, at{0, 0};
    SIZE size{40, 40};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &dst, &size, src, &at, 0, &blend, ULW_ALPHA));
    DeleteDC(src);
    const unsigned long xw = x11WindowOf(w);
    // The back end's requests reach the server at the end of a loop turn.
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw); }));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(inspect_, xw, &a));
    EXPECT_EQ(a.depth, 32);
    auto windowPixel = [&](int x, int y) -> unsigned long {
        XImage* img = XGetImage(inspect_, xw, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0;
        unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        return p;
    };
    EXPECT_TRUE(pumpUntil([&] { return viewable(xw) && windowPixel(5, 5) == 0x80400000u && windowPixel(0, 0) == 0xFF00FF00u; }));
    EXPECT_EQ(rectText(xGeometry(xw)), "60,70,100,110");
}
