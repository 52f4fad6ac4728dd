#include "tests/support/X11Fixture.h"

#include "platform/display/DisplayBackend.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/XvfbServer.h"

#include <cairo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Velmor::Platform;

namespace Velmor {
namespace Testing {

namespace {
// Asking about a window that is gone is part of the tests: errors are not fatal here.
int tolerateXErrors(Display*, XErrorEvent*) { return 0; }

const wchar_t* kClass = L"VelmorX11TestWnd";

// The key repeat of the X server while it lives: which keys repeat, and how fast. What the
// server had comes back after.
class ServerRepeat {
public:
    explicit ServerRepeat(Display* dpy) : dpy_(dpy), desc_(XkbAllocKeyboard()) {
        if (!desc_) return;
        desc_->device_spec = XkbUseCoreKbd;
        if (XkbGetControls(dpy_, kControls | XkbControlsEnabledMask, desc_) != Success || !desc_->ctrls) return;
        saved_ = *desc_->ctrls;
        on_ = (saved_.enabled_ctrls & XkbRepeatKeysMask) != 0;
    }
    ~ServerRepeat() {
        if (desc_ && desc_->ctrls) {
            *desc_->ctrls = saved_;
            XkbSetControls(dpy_, kControls, desc_);
            XSync(dpy_, False);
        }
        if (desc_) XkbFreeKeyboard(desc_, 0, True);
    }
    ServerRepeat(const ServerRepeat&) = delete;
    ServerRepeat& operator=(const ServerRepeat&) = delete;

    // Whether the server repeats keys at all.
    bool on() const { return on_; }
    // Only these keys repeat (none with an empty list), every `interval` ms after `delay` (the
    // server's own rate with 0).
    void only(const std::vector<unsigned>& keys, unsigned delay = 0, unsigned interval = 0) {
        if (!desc_ || !desc_->ctrls) return;
        std::memset(desc_->ctrls->per_key_repeat, 0, sizeof desc_->ctrls->per_key_repeat);
        for (unsigned key : keys)
            if (key && key < 256) desc_->ctrls->per_key_repeat[key / 8] |= static_cast<unsigned char>(1u << (key % 8));
        if (delay) desc_->ctrls->repeat_delay = static_cast<unsigned short>(delay);
        if (interval) desc_->ctrls->repeat_interval = static_cast<unsigned short>(interval);
        XkbSetControls(dpy_, kControls, desc_);
        XSync(dpy_, False);
    }

private:
    static constexpr unsigned long kControls = XkbPerKeyRepeatMask | XkbRepeatKeysMask;
    Display* dpy_;
    XkbDescPtr desc_;
    XkbControlsRec saved_{};
    bool on_ = false;
};

KeyCode codeOfKeysym(Display* dpy, const std::string& key) {
    const KeySym ks = XStringToKeysym(key.c_str());
    return ks == NoSymbol ? 0 : XKeysymToKeycode(dpy, ks);
}

}  // namespace

// No key repeats during a test but the one it holds on purpose, quickened (every 10 ms after
// 25 ms, so that a short hold brings many repeats): on a loaded machine a key's press and
// release can come further apart than the server's repeat delay, and a repeated Tab is a second
// step of a window manager's Alt+Tab or a second move through a form.
struct X11Test::Repeat {
    explicit Repeat(Display* dpy) : server(dpy) { server.only({}); }
    ServerRepeat server;
};

bool X11Test::withKeyRepeating(const std::string& key, const std::function<bool()>& body) {
    const KeyCode code = codeOfKeysym(inspect_, key);
    return code && withKeysRepeating({code}, body);
}

bool X11Test::withKeysRepeating(const std::vector<unsigned>& keyCodes, const std::function<bool()>& body) {
    ServerRepeat quick(inspect_);
    if (!quick.on()) return false;
    quick.only(keyCodes, 25, 10);
    return body();
}

X11Test::X11Test() = default;
X11Test::~X11Test() = default;

void X11Test::SetUp() {
    MessageLoopClock::useVirtualTime(1000000);
    XSetErrorHandler(tolerateXErrors);
    DisplayBackend* d = startDisplay(DisplayKind::X11);
    ASSERT_NE(d, nullptr) << "the x11 back end did not open DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    ASSERT_STREQ(d->name(), "x11");
    inspect_ = XOpenDisplay(nullptr);
    ASSERT_NE(inspect_, nullptr);
    repeat_ = std::make_unique<Repeat>(inspect_);
    const char* home = std::getenv("VELMOR_HOME");
    home_ = home && *home ? home : "/tmp";
    std::error_code ec;
    std::filesystem::create_directories(home_, ec);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = recordingWindowProc;
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassExW(&wc);
    g_got.clear();
    g_fill.clear();
}

void X11Test::TearDown() {
    // A test that stopped half way must not leave a key held for the next one.
    if (inspect_) letGoOfHeldKeyCodes();
    xdotool({"keyup", "Alt_L", "keyup", "Control_L", "keyup", "Shift_L", "keyup", "Tab", "keyup", "space"});
    if (inspect_ && numLockWas_ >= 0) {
        const unsigned mask = XkbKeysymToModifiers(inspect_, XK_Num_Lock);
        XkbLockModifiers(inspect_, XkbUseCoreKbd, mask, numLockWas_ ? mask : 0);
        XSync(inspect_, False);
    }
    numLockWas_ = -1;
    if (!layoutWas_.empty()) runProgram({"setxkbmap", "-layout", layoutWas_});
    layoutWas_.clear();
    for (HWND h : topLevelWindows()) DestroyWindow(h);
    TestLoop::runUntilIdle();
    stopDisplay();
    if (inspect_ && other_) XDestroyWindow(inspect_, other_);
    other_ = 0;
    // A manager's switch left running (a test stopped in the middle of an Alt+Tab) would eat
    // the next test's first key: Escape ends it, now that no window of the test is left.
    if (inspect_ && keyboardGrabbedElsewhere()) xdotool({"key", "Escape"});
    if (inspect_ && unmapped_) XDestroyWindow(inspect_, unmapped_);
    unmapped_ = 0;
    repeat_.reset();
    if (inspect_) XCloseDisplay(inspect_);
    inspect_ = nullptr;
    g_got.clear();
}

HWND X11Test::make(DWORD style, int x, int y, int w, int h, uint32_t fill, HWND parent, DWORD exStyle,
                   const wchar_t* title) {
    // The colour is known before the first paint, which comes while the window is made.
    HWND made = CreateWindowExW(exStyle, kClass, title, style & ~WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr,
                                nullptr);
    if (!made) return nullptr;
    g_fill[made] = fill;
    if (style & WS_VISIBLE) ShowWindow(made, (style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
    return made;
}

bool X11Test::pumpUntil(const std::function<bool()>& pred, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        TestLoop::runUntilIdle();
        if (pred()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // Wait for the back end's connection; the cap covers events another client's
        // requests make visible only to a later query (screenshots, properties).
        pollfd p{currentDisplay()->waitFd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 20)));
    }
}

std::vector<Got> X11Test::received(HWND h, UINT msg) const { return receivedBy(h, msg); }

void X11Test::clearReceived() { g_got.clear(); }

bool X11Test::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

bool X11Test::xdotoolPaced(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = startProgram(argv);
    if (pid <= 0) return false;
    int status = 0;
    const bool ended = pumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    // What the last key brought is read before the caller looks.
    TestLoop::runUntilIdle();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void X11Test::giveKeyboardTo(unsigned long xid, bool windowManager) {
    if (windowManager) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = xid;
        ev.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;  // a pager
        XSendEvent(inspect_, DefaultRootWindow(inspect_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &ev);
    } else {
        XSetInputFocus(inspect_, xid, RevertToParent, CurrentTime);
    }
    XSync(inspect_, False);
}

unsigned long X11Test::keyboardFocus() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(inspect_, &focus, &revert);
    return focus;
}

unsigned long X11Test::otherProgramWindow() {
    if (other_) return other_;
    // In the screen's bottom right corner, clear of the windows the tests open.
    other_ = XCreateSimpleWindow(inspect_, DefaultRootWindow(inspect_), 1060, 660, 200, 120, 0, 0, 0x808080);
    XStoreName(inspect_, other_, "another program");
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = 1060;
    size.y = 660;
    size.width = 200;
    size.height = 120;
    XSetWMNormalHints(inspect_, other_, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(inspect_, other_, &hints);
    XMapWindow(inspect_, other_);
    XSync(inspect_, False);
    pumpUntil([&] { return viewable(other_); });
    return other_;
}

bool X11Test::altTabAwayAndBack(unsigned long ours, bool windowManager) {
    const unsigned long other = otherProgramWindow();
    auto altTabTo = [&](unsigned long to) {
        if (windowManager) {
            // Alt is let go once the manager holds the keyboard for its switch, as a person holds
            // Alt until the switcher shows: a manager that reads Tab only after Alt's release (a
            // busy machine) goes on switching until some key is let go, and that key is lost.
            const bool pressed = xdotoolPaced({"keydown", "Alt_L", "sleep", "0.15", "key", "Tab"});
            const bool switching = pressed && pumpUntil([&] { return keyboardGrabbedElsewhere(); });
            if (!xdotoolPaced({"sleep", "0.1", "keyup", "Alt_L"}) || !switching) return false;
        } else {
            if (!xdotoolPaced({"keydown", "Alt_L", "sleep", "0.15"})) return false;
            // The window with the keyboard has Alt's press; Tab and Alt's release go to the grab.
            if (XGrabKeyboard(inspect_, other, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
                return false;
            XSync(inspect_, False);
            if (!xdotoolPaced({"key", "Tab", "sleep", "0.1", "keyup", "Alt_L"})) return false;
            XSetInputFocus(inspect_, to, RevertToParent, CurrentTime);
            XUngrabKeyboard(inspect_, CurrentTime);
            XSync(inspect_, False);
        }
        return pumpUntil([&] { return keyboardFocus() == to; });
    };
    if (!altTabTo(other)) return false;
    if (!pumpUntil([] { return GetActiveWindow() == nullptr; })) return false;
    if (!altTabTo(ours)) return false;
    return pumpUntil([] { return GetActiveWindow() != nullptr; });
}

bool X11Test::keyboardGrabbedElsewhere() {
    // A grab asked for on a window that is not mapped is refused as "already grabbed" while
    // another client holds the keyboard, else as "not viewable": the question grabs nothing.
    if (!unmapped_) unmapped_ = XCreateSimpleWindow(inspect_, DefaultRootWindow(inspect_), 0, 0, 1, 1, 0, 0, 0);
    const int status = XGrabKeyboard(inspect_, unmapped_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(inspect_, CurrentTime);
    return status == AlreadyGrabbed;
}

bool X11Test::clickOtherProgram() {
    const unsigned long other = otherProgramWindow();
    // Where it is on the screen (a window manager may have put it elsewhere, in a frame).
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(inspect_, other, DefaultRootWindow(inspect_), 100, 60, &x, &y, &child);
    if (!xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"})) return false;
    // The program takes the keyboard on the click: without a window manager nothing gives it,
    // and a manager gives it on a plain click only (not with Ctrl or Shift held).
    XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
    XSync(inspect_, False);
    return pumpUntil([&] { return keyboardFocus() == other && GetActiveWindow() == nullptr; });
}

bool X11Test::holdKey(const std::string& key, int ms) {
    return withKeyRepeating(key, [&] {
        return xdotool({"keydown", key, "sleep", std::to_string(ms / 1000.0), "keyup", key});
    });
}

bool X11Test::whileKeyHeld(const std::string& key, const std::function<bool()>& meanwhile) {
    return withKeyRepeating(key, [&] {
        // Let go however `meanwhile` ends, or the next test starts with the key down.
        struct LetGo {
            const std::string& key;
            bool done = false;
            ~LetGo() {
                if (!done) xdotool({"keyup", key});
            }
        } letGo{key};
        if (!xdotoolPaced({"keydown", key, "sleep", "0.3"}) || !meanwhile()) return false;
        letGo.done = xdotoolPaced({"keyup", key});
        return letGo.done;
    });
}

namespace {

// The server's layouts, as setxkbmap -query names them.
std::string serverLayouts() {
    std::string layout = "us";
    if (FILE* p = ::popen("setxkbmap -query 2>/dev/null", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            const std::string l(line);
            if (l.rfind("layout:", 0) != 0) continue;
            const size_t from = l.find_first_not_of(" \t", 7);
            const size_t to = l.find_first_of(" \t\n", from);
            if (from != std::string::npos) layout = l.substr(from, to - from);
        }
        ::pclose(p);
    }
    return layout;
}

}  // namespace

void X11Test::useLayout(const std::string& layouts, int group) {
    if (layoutWas_.empty()) layoutWas_ = serverLayouts();
    ASSERT_TRUE(runProgram({"setxkbmap", "-layout", layouts})) << "setxkbmap -layout " << layouts;
    ASSERT_EQ(serverLayouts(), layouts);
    ASSERT_TRUE(XkbLockGroup(inspect_, XkbUseCoreKbd, static_cast<unsigned>(group)));
    XSync(inspect_, False);
}

void X11Test::numLock(bool on) {
    const unsigned mask = XkbKeysymToModifiers(inspect_, XK_Num_Lock);
    ASSERT_NE(mask, 0u) << "the keymap has no Num Lock";
    if (numLockWas_ < 0) {
        XkbStateRec st{};
        XkbGetState(inspect_, XkbUseCoreKbd, &st);
        numLockWas_ = (st.locked_mods & mask) != 0;
    }
    XkbLockModifiers(inspect_, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(inspect_, False);
}

unsigned X11Test::keyCodeOf(const char* placeOrKeysym) {
    unsigned code = 0;
    if (XkbDescPtr names = XkbGetMap(inspect_, 0, XkbUseCoreKbd)) {
        if (XkbGetNames(inspect_, XkbKeyNamesMask, names) == Success && names->names && names->names->keys)
            for (unsigned kc = names->min_key_code; kc <= names->max_key_code && !code; ++kc)
                if (std::strncmp(names->names->keys[kc].name, placeOrKeysym, XkbKeyNameLength) == 0) code = kc;
        XkbFreeKeyboard(names, 0, True);
    }
    if (!code) code = codeOfKeysym(inspect_, placeOrKeysym);
    return code;
}

void X11Test::keyCode(unsigned code, bool down) {
    XTestFakeKeyEvent(inspect_, code, down ? True : False, CurrentTime);
    XSync(inspect_, False);
    auto at = std::find(heldCodes_.begin(), heldCodes_.end(), code);
    if (down && at == heldCodes_.end()) heldCodes_.push_back(code);
    if (!down && at != heldCodes_.end()) heldCodes_.erase(at);
}

void X11Test::letGoOfHeldKeyCodes() {
    if (heldCodes_.empty()) return;
    for (unsigned code : heldCodes_) XTestFakeKeyEvent(inspect_, code, False, CurrentTime);
    heldCodes_.clear();
    XSync(inspect_, False);
    // What they bring is read before whatever comes next.
    pumpUntil([] { return false; }, 200);
}

bool X11Test::keyCodeRead(unsigned code, bool down, UINT vk) {
    if (!code) return false;
    keyCode(code, down);
    return pumpUntil([&] { return Platform::Input::isKeyDown(vk) == down; }, 3000);
}

bool X11Test::tapKeyCodes(const std::vector<std::pair<unsigned, UINT>>& keys) {
    for (const auto& k : keys)
        if (!keyCodeRead(k.first, true, k.second) || !keyCodeRead(k.first, false, k.second)) return false;
    return true;
}

unsigned long X11Test::serverTime() {
    const unsigned long w = otherProgramWindow();
    XSelectInput(inspect_, w, PropertyChangeMask);
    XChangeProperty(inspect_, w, atom("VELMOR_TEST_TIME"), XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent ev;
    XWindowEvent(inspect_, w, PropertyChangeMask, &ev);
    return ev.xproperty.time;
}

cairo_surface_t* X11Test::screenshot(int x, int y, int w, int h) {
    XImage* img = XGetImage(inspect_, DefaultRootWindow(inspect_), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (!img) return s;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(img, col, row);
            out[col] = 0xFF000000u | static_cast<uint32_t>(p & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
}

uint32_t X11Test::screenPixel(int x, int y) {
    cairo_surface_t* s = screenshot(x, y, 1, 1);
    const uint32_t p = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
    return p;
}

bool X11Test::waitForPixel(int x, int y, uint32_t colour, int ms) {
    return pumpUntil([&] { return screenPixel(x, y) == colour; }, ms);
}

unsigned long X11Test::atom(const char* name) { return XInternAtom(inspect_, name, False); }

std::vector<unsigned long> X11Test::propertyLongs(unsigned long xid, const char* name) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(inspect_, xid, atom(name), 0, 64, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<unsigned long>(v[i]));
    }
    if (data) XFree(data);
    return out;
}

std::string X11Test::propertyText(unsigned long xid, const char* name) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(inspect_, xid, atom(name), 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        out.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

int X11Test::differingFromComposition(HWND top) {
    std::vector<uint32_t> composed;
    int w = 0, h = 0;
    if (!composeWindow(top, &composed, &w, &h) || w <= 0 || h <= 0) return -1;
    XImage* img = XGetImage(inspect_, x11WindowOf(top), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
    if (!img) return -1;
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((XGetPixel(img, x, y) & 0xFFFFFF) != (composed[static_cast<size_t>(y) * w + x] & 0xFFFFFF)) ++differ;
    XDestroyImage(img);
    return differ;
}

::testing::AssertionResult X11Test::showsFullComposition(HWND top, int ms) {
    int differ = -1;
    if (pumpUntil([&] { return (differ = differingFromComposition(top)) == 0; }, ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from the full composition";
}

bool X11Test::viewable(unsigned long xid) {
    XWindowAttributes a;
    return XGetWindowAttributes(inspect_, xid, &a) && a.map_state == IsViewable;
}

RECT X11Test::xGeometry(unsigned long xid) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(inspect_, xid, &a)) return RECT{};
    return RECT{a.x, a.y, a.x + a.width, a.y + a.height};
}

}  // namespace Testing
}  // namespace Velmor
