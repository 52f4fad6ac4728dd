// The journeys' click under a window manager that is slow to pass a press on: openbox takes a
// press in a client window with a synchronous grab, and keys typed before it has handled the
// press reach the window that had the keyboard ahead of the click. The manager is held
// (stopped) while the journeys' click runs, as a busy machine holds it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Screen.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XvfbServer.h"

namespace Velmor {
namespace Journeys {
namespace {

Testing::WindowManager* gManager = nullptr;

// Waits up to ms for an event on the connection; false when none came.
bool nextEvent(Display* dpy, XEvent* ev, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (XPending(dpy) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    XNextEvent(dpy, ev);
    return true;
}

// A plain window managed by the window manager, with the keyboard, that records the presses
// of buttons and keys it gets, in order.
class ManagedWindow {
public:
    ManagedWindow() {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) throw std::runtime_error("no X display");
        win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 100, 100, 300, 200, 0, 0, 0xFFFFFF);
        // Where the user asked for it: the manager puts it there and moves it no more.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = 100;
        hints.y = 100;
        hints.width = 300;
        hints.height = 200;
        XSetWMNormalHints(dpy_, win_, &hints);
        XSelectInput(dpy_, win_, StructureNotifyMask | PropertyChangeMask | ButtonPressMask | KeyPressMask);
        XMapWindow(dpy_, win_);
        XFlush(dpy_);
    }
    ~ManagedWindow() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    // Waits until the manager has put the window in its frame and shown it, and gives it the
    // keyboard; false when that did not happen within seconds.
    bool ready() {
        // What an earlier test left (its presses, the manager's replies) is no part of this one.
        XSync(dpy_, False);
        XEvent old;
        while (XPending(dpy_) > 0) XNextEvent(dpy_, &old);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int n = 0;
            XQueryTree(dpy_, win_, &root, &parent, &children, &n);
            if (children) XFree(children);
            XWindowAttributes a{};
            XGetWindowAttributes(dpy_, win_, &a);
            if (parent != root && a.map_state == IsViewable) {
                // Keys go where a person would have typed: into this window.
                XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(dpy_, &focus, &revert);
                if (focus == win_ && activeWindow() == win_) return managerCaughtUp();
            }
            XEvent ev;
            nextEvent(dpy_, &ev, 100);
        }
        return false;
    }
    // Whether the manager has handled everything asked of it so far (a window managed, another
    // one let go), so that a test holds it idle: the window is named anew, and the manager has
    // read what came before once it shows the new name (_NET_WM_VISIBLE_NAME).
    bool managerCaughtUp() {
        const std::string name = "click test " + std::to_string(++names_);
        const Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
        const Atom visible = XInternAtom(dpy_, "_NET_WM_VISIBLE_NAME", False);
        XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
        XFlush(dpy_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            std::string shown;
            if (XGetWindowProperty(dpy_, win_, visible, 0, 256, False, utf8, &type, &format, &n, &after, &data) == Success &&
                data && format == 8)
                shown.assign(reinterpret_cast<char*>(data), n);
            if (data) XFree(data);
            if (shown == name) return true;
            XEvent ev;
            nextEvent(dpy_, &ev, 100);
        }
        return false;
    }
    // The window manager's active window (_NET_ACTIVE_WINDOW), 0 when none.
    Window activeWindow() {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
            data && n == 1 && format == 32)
            active = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return active;
    }
    // The middle of the window on the screen.
    void middle(int* x, int* y) {
        Window child = 0;
        XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), 150, 100, x, y, &child);
    }
    // The presses it got, "button" or "key", in order, until `count` came or seconds passed.
    std::vector<std::string> presses(size_t count) {
        std::vector<std::string> seen;
        XEvent ev;
        while (seen.size() < count && nextEvent(dpy_, &ev, 5000)) {
            if (ev.type == ButtonPress) seen.push_back("button");
            if (ev.type == KeyPress) seen.push_back("key");
        }
        return seen;
    }
    unsigned long xid() const { return win_; }

private:
    Display* dpy_ = nullptr;
    Window win_ = 0;
    int names_ = 0;
};

// Keeps the window manager stopped until a second thread lets it go on: when `goOn` holds or
// after `atMostMs`, whichever comes first. A manager stopped while it holds the server (as it
// does for moments while it manages a window) holds every request of every client: the thread
// makes none while it waits, and the bound ends the hold whatever happened.
class HeldManager {
public:
    HeldManager(std::function<bool(int ms)> goOn, int atMostMs) {
        ::kill(gManager->pid(), SIGSTOP);
        thread_ = std::thread([goOn, atMostMs] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(atMostMs);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0 || goOn(static_cast<int>(left.count()))) break;
            }
            ::kill(gManager->pid(), SIGCONT);
        });
    }
    ~HeldManager() { thread_.join(); }

private:
    std::thread thread_;
};

// One window for the suite: a window closed and the next one opened at once can get the same
// id, and a manager that has not yet let the first go takes the second for it.
class ScreenClick : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window() = std::make_unique<ManagedWindow>(); }
    static void TearDownTestSuite() { window().reset(); }
    void SetUp() override {
        ASSERT_NE(gManager, nullptr);
        ASSERT_GT(gManager->pid(), 0) << "the window manager is not this test's own";
        ASSERT_TRUE(window_.ready()) << "the window manager did not show the window with the keyboard";
        window_.middle(&x_, &y_);
    }
    static std::unique_ptr<ManagedWindow>& window() {
        static std::unique_ptr<ManagedWindow> w;
        return w;
    }
    ManagedWindow& window_ = *window();
    int x_ = 0, y_ = 0;
};

TEST_F(ScreenClick, KeysTypedAfterAClickComeAfterItWhileTheWindowManagerHoldsThePress) {
    // A second look at the window's keys, set up before the manager is held.
    Display* watcher = XOpenDisplay(nullptr);
    ASSERT_NE(watcher, nullptr);
    XSelectInput(watcher, window_.xid(), KeyPressMask);
    XSync(watcher, False);
    bool clicked = false;
    {
        // The manager goes on once keys reached the window (the click's order is lost then),
        // or after a second without any: a click that waits until it landed sends none before.
        HeldManager held(
            [watcher](int ms) {
                XEvent ev;
                return !nextEvent(watcher, &ev, ms) || ev.type == KeyPress;
            },
            1000);
        try {
            clicked = Screen::click(x_, y_);
            Screen::type("abc");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    XCloseDisplay(watcher);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(window_.presses(4), (std::vector<std::string>{"button", "key", "key", "key"}));
}

TEST_F(ScreenClick, AClickAWindowManagerNeverPassesOnFailsSayingSo) {
    {
        std::promise<void> clicked;
        std::future<void> returned = clicked.get_future();
        HeldManager held([&returned](int ms) { return returned.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready; },
                         20000);
        try {
            Screen::click(x_, y_);
            ADD_FAILURE() << "the click returned while the window manager held it";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("did not land"), std::string::npos) << e.what();
        }
        clicked.set_value();
    }
    // Passed on once the manager goes on: the window has it.
    EXPECT_EQ(window_.presses(1), std::vector<std::string>{"button"});
}

}  // namespace
}  // namespace Journeys
}  // namespace Velmor

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A display and a window manager of its own: its clicks and keys must meet no one else's.
    ::unsetenv("DISPLAY");
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) {
        std::fprintf(stderr, "no X display: %s\n", xvfb.error().c_str());
        return 1;
    }
    Velmor::Testing::WindowManager manager;
    if (!manager.start()) {
        std::fprintf(stderr, "no window manager: %s\n", manager.error().c_str());
        return 1;
    }
    // The manager's probe window may still be in its frame when its connection's slot (and its
    // window id) comes to the next client: this connection takes the slot, and the test's
    // windows get ids the manager has never seen.
    Display* keeper = XOpenDisplay(nullptr);
    Velmor::Journeys::gManager = &manager;
    // A window that the manager unmaps between a look and a request (to put it in its frame)
    // makes the request fail: the look is made again, and the test goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const int rc = RUN_ALL_TESTS();
    if (keeper) XCloseDisplay(keeper);
    return rc;
}
