// Showing, hiding and stacking on a real X server, without a window manager (Xvfb alone) and
// under a real one (openbox, started for these tests): a window appears with its picture, also
// when a timer, a posted call or a push shows it and nothing else happens on the display; a
// hidden window never stays on the screen, and a modal box stays above the program's other
// windows, which take no input while it is open.

#include "platform/display/DisplayBackend.h"
#include "platform/display/X11Display.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/Modal.h"
#include "tests/support/BlockedThread.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/PlatformRecords.h"
#include "tests/support/UnderWindowManager.h"
#include "tests/support/X11Fixture.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Velmor::Platform;
using namespace Velmor::Testing;

namespace {

constexpr uint32_t kRed = 0xFFA01010, kBlue = 0xFF1010A0, kGrey = 0xFF505860;

// The other client sees a window's map events once it asked for them.
void watchMaps(Display* d, unsigned long xid) {
    XSelectInput(d, xid, StructureNotifyMask);
    XSync(d, False);
}

// Waits (bounded) for an event of the type on the window, without running the loop.
bool waitForEvent(Display* d, unsigned long xid, int type, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    XEvent ev;
    while (!XCheckTypedWindowEvent(d, xid, type, &ev)) {
        const long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
        XEventsQueued(d, QueuedAfterReading);
    }
    return true;
}

bool sawMap(Display* d, unsigned long xid) {
    XSync(d, False);
    XEvent ev;
    bool seen = false;
    while (XCheckTypedWindowEvent(d, xid, MapNotify, &ev)) seen = true;
    return seen;
}

// The window a window is a child of on the server (a manager's frame, or the root).
unsigned long parentOf(Display* d, unsigned long xid) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, xid, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
}

// What the box-over-banner tests run inside the box's modal loop (the owner's step message).
std::function<void()> g_whileBoxShows;
const UINT kStep = WM_APP + 9;

LRESULT CALLBACK stepProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kStep && g_whileBoxShows) {
        auto step = std::move(g_whileBoxShows);
        g_whileBoxShows = nullptr;
        step();
        return 0;
    }
    return recordingWindowProc(h, m, wp, lp);
}

// ---- a window shown while nothing happens on the display ----

// What shows the hidden window on the program's loop.
enum class ShownBy { Timer, PostedCall, Push };

const char* describe(ShownBy by) {
    switch (by) {
        case ShownBy::Timer: return "shown by a timer";
        case ShownBy::PostedCall: return "shown by a call posted on the UI thread";
        case ShownBy::Push: return "shown by a push from another thread";
    }
    return "";
}

const UINT kShowPosted = WM_APP + 21;  // to the window, from the UI thread
const UINT kShowPushed = WM_APP + 22;  // to the UI thread, from another thread

HWND g_toShow = nullptr;
std::atomic<int64_t> g_shownAtUs{0};

int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void showNow() {
    g_shownAtUs = steadyUs();
    ShowWindow(g_toShow, SW_SHOWNORMAL);
}

LRESULT CALLBACK showOnPostProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m != kShowPosted) return recordingWindowProc(h, m, wp, lp);
    showNow();
    return 0;
}

void CALLBACK showOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    showNow();
}

void CALLBACK postShowOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageW(g_toShow, kShowPosted, 0, 0);
}

// As the program's calls posted from other threads run: from the hook, on the thread message.
LRESULT CALLBACK showOnPush(int code, WPARAM wp, LPARAM lp) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && m && !m->hwnd && m->message == kShowPushed) showNow();
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

// ---- without a window manager ---------------------------------------------------------------

TEST_F(X11Test, AWindowShownAndHiddenInOneTurnNeverReachesTheScreen) {
    HWND w = make(WS_POPUP, 40, 40, 272, 336, kRed, nullptr, WS_EX_TOPMOST);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_NE(xw, 0u);
    // Watched once the server has it.
    ASSERT_TRUE(pumpUntil([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(inspect_, xw, &a) != 0;
    }));
    watchMaps(inspect_, xw);
    // As a window made visible and hidden at once: nothing to see, so nothing is mapped.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    ShowWindow(w, SW_HIDE);
    // A later window on the screen: the server has seen every request made before it.
    HWND later = make(WS_POPUP | WS_VISIBLE, 600, 400, 50, 50, kBlue);
    ASSERT_TRUE(waitForPixel(610, 410, kBlue));
    EXPECT_FALSE(sawMap(inspect_, xw)) << "mapped for a moment: a black box under a window manager";
    EXPECT_FALSE(viewable(xw));
    EXPECT_NE(screenPixel(50, 50), kRed);
    DestroyWindow(later);
}

TEST_F(X11Test, AWindowIsMappedOnlyOnceItHasItsFirstPicture) {
    HWND w = make(WS_POPUP, 100, 100, 120, 80, kRed);
    const unsigned long xw = x11WindowOf(w);
    HWND marker = make(WS_POPUP | WS_VISIBLE, 600, 400, 50, 50, kBlue);
    ASSERT_TRUE(waitForPixel(610, 410, kBlue));
    watchMaps(inspect_, x11WindowOf(marker));
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // The display is pumped, but the loop has not painted the window yet; the marker's move
    // comes after whatever the back end asked for the window.
    currentDisplay()->pump();
    MoveWindow(marker, 650, 400, 50, 50, TRUE);
    currentDisplay()->pump();
    ASSERT_TRUE(waitForEvent(inspect_, x11WindowOf(marker), ConfigureNotify));
    EXPECT_FALSE(viewable(xw)) << "on the screen before it had a picture";
    // The loop paints it: then it comes, with its picture.
    EXPECT_TRUE(pumpUntil([&] { return viewable(xw); }));
    EXPECT_TRUE(waitForPixel(110, 110, kRed));
}

// A modal box is open when a topmost window (the activity banner, say) is shown: the box
// stays above it, the banner takes no click while the box is open, the box keeps the keys,
// and afterwards the banner takes clicks again.
class ShowHide : public X11Test {
protected:
    void boxStaysAboveABannerShownMeanwhile() {
        HWND owner = make(WS_POPUP | WS_VISIBLE, 100, 80, 800, 560, kGrey);
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stepProc));
        ASSERT_TRUE(waitForPixel(110, 90, kGrey));
        clearMessageBoxAnswers();
        HWND banner = nullptr;
        RECT box{};
        g_whileBoxShows = [&] {
            HWND b = FindWindowW(L"VelmorMessageBox", nullptr);
            ASSERT_NE(b, nullptr);
            GetWindowRect(b, &box);
            ASSERT_TRUE(waitForPixel(box.left + 3, box.top + 3, kBoxCaption)) << "the box is drawn";
            // Under the whole box, reaching out past its left edge.
            banner = make(WS_POPUP | WS_VISIBLE, box.left - 100, box.top - 40, 600, 260, kRed, owner, WS_EX_TOPMOST);
            ASSERT_NE(banner, nullptr);
            RECT br;
            GetWindowRect(banner, &br);
            ASSERT_TRUE(waitForPixel(br.left + 5, br.top + 5, kRed)) << "the banner is drawn";
            EXPECT_TRUE(waitForPixel(box.left + 3, box.top + 3, kBoxCaption)) << "the box stays above the banner";
            // A click on the banner (where the box does not cover it) is not taken; the pointer
            // then moves onto the box, and once the layer saw that, it saw the click.
            ASSERT_TRUE(xdotool({"mousemove", std::to_string(br.left + 5), std::to_string(br.top + 5), "click", "1"}));
            ASSERT_TRUE(xdotool({"mousemove", std::to_string(box.left + 60), std::to_string(box.top + 60)}));
            ASSERT_TRUE(pumpUntil([&] {
                POINT p;
                return GetCursorPos(&p) && p.x == box.left + 60 && p.y == box.top + 60;
            }));
            EXPECT_FALSE(gotMessage(banner, WM_LBUTTONDOWN)) << "the banner took a click under the box";
            EXPECT_TRUE(waitForPixel(box.left + 3, box.top + 3, kBoxCaption)) << "the box is still above the banner";
            EXPECT_EQ(GetActiveWindow(), b) << "the box keeps the keyboard";
            ASSERT_TRUE(xdotool({"key", "n"}));
        };
        PostMessageW(owner, kStep, 0, 0);
        EXPECT_EQ(MessageBoxExW(owner, L"发现新版本，是否升级？", L"升级提示", MB_YESNO, 0), IDNO);
        ASSERT_NE(banner, nullptr);
        RECT br;
        GetWindowRect(banner, &br);
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(br.left + 5), std::to_string(br.top + 5), "click", "1"}));
        EXPECT_TRUE(pumpUntil([&] { return gotMessage(banner, WM_LBUTTONDOWN); })) << "the banner takes clicks again";
    }

    static constexpr uint32_t kBoxCaption = 0xFF2A3240;

    // `steps` run in the modal loop of a window (with a field) over an owner it keeps disabled,
    // once the modal window has the keyboard and the field has the layer's focus.
    void whileAModalWindowShows(const std::function<void(HWND owner, HWND modal, HWND field)>& steps) {
        HWND owner = make(WS_POPUP | WS_VISIBLE, 100, 80, 600, 400, kGrey);
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stepProc));
        ASSERT_TRUE(waitForPixel(110, 90, kGrey));
        HWND modal = make(WS_POPUP, 250, 180, 300, 200, kBlue, owner);
        HWND field = make(WS_CHILD | WS_VISIBLE, 20, 20, 200, 30, kRed, modal);
        const unsigned long modalX = x11WindowOf(modal);
        g_whileBoxShows = [&] {
            // The modal loop ends with the steps, also those a failed assertion cuts short.
            struct CloseAtEnd {
                HWND window;
                ~CloseAtEnd() { PostMessageW(window, WM_CLOSE, 0, 0); }
            } closeAtEnd{modal};
            ASSERT_TRUE(pumpUntil([&] { return viewable(modalX) && keyboardFocus() == modalX; }));
            SetFocus(field);
            steps(owner, modal, field);
        };
        PostMessageW(owner, kStep, 0, 0);
        runModalLoop(modal);
        EXPECT_FALSE(static_cast<bool>(g_whileBoxShows)) << "the steps ran in the modal loop";
    }

    // The keyboard given from outside to a window a modal one keeps disabled (a window
    // manager's Alt+Tab or a taskbar can pick it) goes on to the modal window, to the field
    // that had it there: keys typed then reach that field. The disabled window kept the
    // keyboard, where characters went nowhere.
    void theKeyboardGivenToAWindowUnderAModalOneGoesToTheModalOne(bool windowManager) {
        whileAModalWindowShows([&](HWND owner, HWND modal, HWND field) {
            ASSERT_TRUE(clickOtherProgram());
            // Given to the disabled window from outside: as a pager asks a manager, or as a
            // client sets it where no manager runs.
            giveKeyboardTo(x11WindowOf(owner), windowManager);
            EXPECT_TRUE(pumpUntil([&] { return keyboardFocus() == x11WindowOf(modal) && GetActiveWindow() == modal; }))
                << "the keyboard stayed with the disabled window";
            EXPECT_EQ(GetFocus(), field);
            clearReceived();
            ASSERT_TRUE(xdotool({"key", "5"}));
            EXPECT_TRUE(pumpUntil([&] { return gotMessage(field, WM_KEYUP); })) << "the key reaches the field";
            EXPECT_FALSE(gotMessage(owner, WM_KEYDOWN));
        });
    }

    // A popup that opens as the pointer passes (a window made never to be activated) appears
    // and takes its clicks, while the keyboard stays with the window being typed in: neither
    // its map nor a click on it moves the server's focus, and a key typed goes on there.
    void aNeverActivatedWindowLeavesTheKeyboard() {
        auto xFocus = [&] {
            ::Window f = 0;
            int revert = 0;
            XGetInputFocus(inspect_, &f, &revert);
            return f;
        };
        HWND typing = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, kGrey);
        const unsigned long typingX = x11WindowOf(typing);
        ASSERT_TRUE(pumpUntil([&] { return viewable(typingX) && xFocus() == typingX; }));
        HWND popup = make(WS_POPUP | WS_VISIBLE, 400, 100, 120, 80, kRed, typing, WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        ASSERT_TRUE(waitForPixel(410, 110, kRed));
        clearReceived();
        ASSERT_TRUE(xdotool({"mousemove", "450", "140", "click", "1"}));
        ASSERT_TRUE(pumpUntil([&] { return gotMessage(popup, WM_LBUTTONUP); })) << "the click reaches the popup";
        ASSERT_TRUE(xdotool({"key", "5"}));
        ASSERT_TRUE(pumpUntil([&] { return gotMessage(typing, WM_KEYUP); })) << "the key goes where it went";
        EXPECT_FALSE(gotMessage(popup, WM_KEYDOWN));
        EXPECT_EQ(xFocus(), typingX) << "the server's focus moved";
        EXPECT_EQ(GetFocus(), typing);
        EXPECT_EQ(GetActiveWindow(), typing);
        DestroyWindow(popup);
        DestroyWindow(typing);
        TestLoop::runUntilIdle();
    }

    // A hidden window is shown by a timer, a posted call and a push while the program's own
    // loop runs on real time and nothing else happens on the display (no input, no event of
    // the server), with pictures sent through shared memory and without: each time, another
    // connection (as the screen) sees it mapped within 100 ms.
    void windowsShownWithoutInputAreMapped() {
        struct RealTime {
            RealTime() { MessageLoopClock::useRealTime(); }
            ~RealTime() { MessageLoopClock::useVirtualTime(); }
        } realTime;
        for (bool shm : {false, true}) {
            SCOPED_TRACE(shm ? "MIT-SHM" : "no MIT-SHM");
            setenv("VELMOR_X11_SHM", shm ? "1" : "0", 1);
            DisplayBackend* d = startDisplay(DisplayKind::X11);
            unsetenv("VELMOR_X11_SHM");
            ASSERT_NE(d, nullptr);
            if (shm && !x11PutCounts().sharedMemory) continue;  // the server offers none
            ASSERT_EQ(x11PutCounts().sharedMemory, shm);
            for (ShownBy by : {ShownBy::Timer, ShownBy::PostedCall, ShownBy::Push}) {
                SCOPED_TRACE(describe(by));
                // A machine busy with other suites can hold the screen's own connection or the
                // window manager up for a moment: the map comes within 100 ms in one of three
                // shows, and never seconds later in any.
                double best = -1;
                for (int show = 0; show < 3 && !(best >= 0 && best < 100); ++show) {
                    const double ms = msToMapWhenShownBy(by);
                    if (HasFatalFailure()) return;
                    ASSERT_GE(ms, 0) << "still unmapped 2 s after it was shown";
                    if (best < 0 || ms < best) best = ms;
                }
                EXPECT_LT(best, 100) << "mapped only " << best << " ms after it was shown, at best";
            }
        }
    }

    // Milliseconds from the show to the map the screen saw, or -1 when it saw none.
    double msToMapWhenShownBy(ShownBy by) {
        HWND w = make(WS_POPUP, 140, 120, 180, 110, kRed);
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(showOnPostProc));
        const unsigned long xw = x11WindowOf(w);
        // The server has made the window with the last of its properties: every event its
        // making caused has reached the back end, which reads them now. From here on nothing
        // comes in on its connection by itself.
        const Atom netState = atom("_NET_WM_STATE");
        EXPECT_TRUE(pumpUntil([&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(inspect_, xw, netState, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                               &data);
            if (data) XFree(data);
            return type != 0;
        }));
        currentDisplay()->pump();
        TestLoop::runUntilIdle();

        Display* screen = XOpenDisplay(nullptr);
        EXPECT_NE(screen, nullptr);
        if (!screen) return -1;
        watchMaps(screen, xw);
        g_toShow = w;
        g_shownAtUs = 0;
        const DWORD ui = GetCurrentThreadId();
        std::atomic<int64_t> mappedAtUs{0};
        HHOOK hook = by == ShownBy::Push ? SetWindowsHookExW(WH_GETMESSAGE, showOnPush, nullptr, 0) : nullptr;
        if (by == ShownBy::Timer) SetTimer(nullptr, 0, 30, showOnTimer);
        if (by == ShownBy::PostedCall) SetTimer(nullptr, 0, 30, postShowOnTimer);
        {
            // Sees the map (or gives up), then ends the loop.
            JoiningThread watcher([&] {
                if (waitForEvent(screen, xw, MapNotify, 2000)) mappedAtUs = steadyUs();
                PostThreadMessageW(ui, WM_QUIT, 0, 0);
            });
            // Posts while the loop sleeps in its wait, as a push thread's delivery comes.
            JoiningThread pusher([&] {
                if (by != ShownBy::Push) return;
                waitUntilBlocked(ui);
                PostThreadMessageW(ui, kShowPushed, 0, 0);
            });
            runMessageLoop();
        }
        if (hook) UnhookWindowsHookEx(hook);
        XCloseDisplay(screen);
        g_toShow = nullptr;
        DestroyWindow(w);
        TestLoop::runUntilIdle();
        EXPECT_NE(g_shownAtUs.load(), 0) << "the window was never shown";
        if (!mappedAtUs || !g_shownAtUs) return -1;
        return static_cast<double>(mappedAtUs - g_shownAtUs) / 1000.0;
    }
};

TEST_F(ShowHide, AModalBoxStaysAboveAndAloneTakesInputWhileATopmostWindowOpens) {
    boxStaysAboveABannerShownMeanwhile();
}

TEST_F(ShowHide, AWindowShownByATimerAPostedCallOrAPushIsMappedWithoutInput) {
    windowsShownWithoutInputAreMapped();
}

TEST_F(ShowHide, ANeverActivatedWindowLeavesTheKeyboardWhereItIs) { aNeverActivatedWindowLeavesTheKeyboard(); }

TEST_F(ShowHide, TheKeyboardGivenToAWindowUnderAModalOneGoesToTheModalOne) {
    theKeyboardGivenToAWindowUnderAModalOneGoesToTheModalOne(false);
}

// The keyboard given to a window a modal one keeps disabled and taken by another program the
// moment it came (both before the program read either) stays with that program: the program
// hands it on to the modal window only while it is still the program's. It asked the server
// for it all the same, and took it back.
TEST_F(ShowHide, TheKeyboardTakenTheMomentAWindowUnderAModalOneGotItStaysTaken) {
    whileAModalWindowShows([&](HWND owner, HWND modal, HWND field) {
        ASSERT_TRUE(clickOtherProgram());
        const unsigned long ownerX = x11WindowOf(owner);
        const unsigned long other = otherProgramWindow();
        clearReceived();
        XSetInputFocus(inspect_, ownerX, RevertToParent, CurrentTime);
        XSetInputFocus(inspect_, other, RevertToParent, CurrentTime);
        // The pointer then moves onto the field: once the field has the move, the program has
        // read the focus in and out before it, and heard the server's answer to what it asked.
        RECT f;
        GetWindowRect(field, &f);
        XWarpPointer(inspect_, None, DefaultRootWindow(inspect_), 0, 0, 0, 0, f.left + 10, f.top + 10);
        XSync(inspect_, False);
        ASSERT_TRUE(pumpUntil([&] { return gotMessage(field, WM_MOUSEMOVE); }));
        EXPECT_EQ(keyboardFocus(), other) << "the program took the keyboard back";
        EXPECT_EQ(GetActiveWindow(), nullptr);
        // Given and left there, it goes on to the field.
        giveKeyboardTo(ownerX, false);
        EXPECT_TRUE(pumpUntil([&] { return keyboardFocus() == x11WindowOf(modal) && GetFocus() == field; }));
    });
}

// ---- under a window manager ------------------------------------------------------------------

// openbox runs for the suite: it reparents every window into a frame and maps a window only
// when its client asked it to.
class ShowHideUnderWindowManager : public UnderWindowManager<ShowHide> {};

TEST_F(ShowHideUnderWindowManager, AWindowHiddenBeforeTheManagerMappedItStaysHidden) {
    const pid_t wm = manager()->pid();
    if (wm <= 0) GTEST_SKIP() << "the display's own window manager is not ours to pause";
    HWND w = make(WS_POPUP, 40, 40, 272, 336, kRed, nullptr, WS_EX_TOPMOST);
    const unsigned long xw = x11WindowOf(w);
    // The manager is busy (paused here): the map request waits for it, and the window is
    // hidden again meanwhile, as the order windows are when an account goes.
    ::kill(wm, SIGSTOP);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    TestLoop::runUntilIdle();
    ShowWindow(w, SW_HIDE);
    TestLoop::runUntilIdle();
    ::kill(wm, SIGCONT);
    // Once a later window is on the screen, the manager has handled every request before it.
    HWND later = make(WS_POPUP | WS_VISIBLE, 600, 400, 50, 50, kBlue);
    ASSERT_TRUE(waitForPixel(610, 410, kBlue));
    EXPECT_FALSE(viewable(xw)) << "the manager showed a window the program had hidden";
    EXPECT_NE(screenPixel(50, 50), kRed);
    DestroyWindow(later);
}

TEST_F(ShowHideUnderWindowManager, ATopmostWindowStaysAboveAfterAHideAndAShow) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, kRed, nullptr, WS_EX_TOPMOST);
    const unsigned long xw = x11WindowOf(top);
    ASSERT_TRUE(waitForPixel(150, 150, kRed));
    // Shown again once the hide reached the server, and in the same turn as the hide: either
    // way the manager may finish the withdrawal after the show was asked for.
    for (bool sameTurn : {false, true}) {
        SCOPED_TRACE(sameTurn ? "shown in the hide's turn" : "shown once unmapped");
        ShowWindow(top, SW_HIDE);
        if (!sameTurn) ASSERT_TRUE(pumpUntil([&] { return !viewable(xw); }));
        ShowWindow(top, SW_SHOWNOACTIVATE);
        // Its old picture may stay on the screen while it is withdrawn: the map is what counts.
        ASSERT_TRUE(pumpUntil([&] { return viewable(xw); }));
        ASSERT_TRUE(waitForPixel(150, 150, kRed));
        // A plain window shown later, overlapping it, goes under it.
        HWND plain = make(WS_POPUP | WS_VISIBLE, 150, 150, 200, 200, kBlue);
        ASSERT_TRUE(waitForPixel(320, 320, kBlue));
        EXPECT_TRUE(waitForPixel(160, 160, kRed)) << "the manager lost the above state with the hide";
        const unsigned long plainX = x11WindowOf(plain);
        DestroyWindow(plain);
        ASSERT_TRUE(pumpUntil([&] { return !viewable(plainX); }));
    }
}

TEST_F(ShowHideUnderWindowManager, AModalBoxStaysAboveAndAloneTakesInputWhileATopmostWindowOpens) {
    boxStaysAboveABannerShownMeanwhile();
}

TEST_F(ShowHideUnderWindowManager, AWindowShownByATimerAPostedCallOrAPushIsMappedWithoutInput) {
    windowsShownWithoutInputAreMapped();
}

TEST_F(ShowHideUnderWindowManager, ANeverActivatedWindowLeavesTheKeyboardWhereItIs) {
    aNeverActivatedWindowLeavesTheKeyboard();
}

TEST_F(ShowHideUnderWindowManager, TheKeyboardGivenToAWindowUnderAModalOneGoesToTheModalOne) {
    theKeyboardGivenToAWindowUnderAModalOneGoesToTheModalOne(true);
}

TEST_F(ShowHideUnderWindowManager, TheManagersIconifyAndRestoreReachTheLayerAndOurHideAndShowDoNot) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, kGrey);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(waitForPixel(110, 110, kGrey));
    // Its unmap and map of a hide and a show are not the manager's iconify and restore.
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // Once a later window is on the screen and the window is mapped again (the manager maps
    // it: it manages it again), the manager has handled the hide and the show. (Its old
    // picture may stay on the screen while it is withdrawn: the pixel alone says nothing.)
    HWND later = make(WS_POPUP | WS_VISIBLE, 600, 400, 50, 50, kBlue);
    ASSERT_TRUE(waitForPixel(610, 410, kBlue));
    DestroyWindow(later);
    ASSERT_TRUE(pumpUntil([&] { return viewable(xw); }));
    ASSERT_TRUE(waitForPixel(110, 110, kGrey));
    EXPECT_FALSE(IsIconic(w));
    // The activation passed on from the window that went has reached the manager (an
    // activation it hears after the iconify would restore the window, as it should).
    ASSERT_TRUE(pumpUntil([&] {
        ::Window f;
        int revert;
        XGetInputFocus(inspect_, &f, &revert);
        return GetActiveWindow() == w && f == xw;
    }));
    EXPECT_TRUE(IsWindowVisible(w));

    XIconifyWindow(inspect_, xw, DefaultScreen(inspect_));
    XFlush(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(w) != FALSE; })) << "iconified by the manager";
    EXPECT_TRUE(pumpUntil([&] { return !viewable(xw); }));  // its WM_STATE may come before its unmap
    // Restored as a taskbar restores it.
    giveKeyboardTo(xw, true);
    ASSERT_TRUE(pumpUntil([&] { return !IsIconic(w); })) << "restored by the manager";
    EXPECT_TRUE(waitForPixel(110, 110, kGrey));
}

// A switch to another desktop and back is no minimise: the manager says iconic of a window on
// another desktop, but marks only a minimised one hidden. The window was minimised by the
// switch (and an order window emptied its form).
TEST_F(ShowHideUnderWindowManager, ASwitchToAnotherDesktopAndBackIsNoMinimise) {
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, kGrey);
    const unsigned long xw = x11WindowOf(w);
    ASSERT_TRUE(waitForPixel(110, 110, kGrey));
    clearReceived();
    auto wmState = [&] {
        const std::vector<unsigned long> s = propertyLongs(xw, "WM_STATE");
        return s.empty() ? -1L : static_cast<long>(s.front());
    };
    ASSERT_TRUE(xdotool({"set_desktop", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return wmState() == IconicState; })) << "the manager says iconic";
    ASSERT_TRUE(xdotool({"set_desktop", "0"}));
    ASSERT_TRUE(pumpUntil([&] { return wmState() == NormalState && viewable(xw); }));
    TestLoop::runUntilIdle();
    EXPECT_FALSE(IsIconic(w));
    for (const Got& g : received(w, WM_SIZE)) EXPECT_NE(g.wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_TRUE(waitForPixel(110, 110, kGrey));
    // The manager's own minimise still is one.
    XIconifyWindow(inspect_, xw, DefaultScreen(inspect_));
    XFlush(inspect_);
    EXPECT_TRUE(pumpUntil([&] { return IsIconic(w) != FALSE; }));
}

// A manager that is killed (no clean exit) lets go of no window and changes no property: that
// its check window went away is what says it is gone. A window hidden afterwards, which no
// manager will ever let go of, shows again when the program shows it.
TEST_F(X11Test, AWindowHiddenAfterTheManagerWasKilledShowsAgain) {
    WindowManager manager;
    ASSERT_TRUE(manager.start()) << manager.error();
    if (manager.pid() <= 0) GTEST_SKIP() << "the display's own window manager is not ours to kill";
    HWND w = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, kGrey);
    const unsigned long xw = x11WindowOf(w);
    const unsigned long root = DefaultRootWindow(inspect_);
    ASSERT_TRUE(pumpUntil([&] { return parentOf(inspect_, xw) != root && viewable(xw); })) << "not in a frame";
    ::kill(manager.pid(), SIGKILL);
    // The server gives the window back to the root as the manager's connection ends.
    ASSERT_TRUE(pumpUntil([&] { return parentOf(inspect_, xw) == root; }));
    ShowWindow(w, SW_HIDE);
    ASSERT_TRUE(pumpUntil([&] { return !viewable(xw); }));
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(pumpUntil([&] { return viewable(xw); })) << "the window hidden after the manager died never showed";
    EXPECT_TRUE(waitForPixel(110, 110, kGrey));
}

TEST_F(X11Test, AWindowActivatedBeforeItIsMappedKeepsTheActivationFromAnOlderFocusEcho) {
    HWND a = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, kGrey);
    HWND c = make(WS_POPUP | WS_VISIBLE, 400, 100, 200, 150, kBlue);
    ASSERT_TRUE(waitForPixel(410, 110, kBlue));
    auto xFocus = [&] {
        ::Window f;
        int revert;
        XGetInputFocus(inspect_, &f, &revert);
        return f;
    };
    ASSERT_TRUE(pumpUntil([&] { return xFocus() == x11WindowOf(c); }));
    // A is activated: the server is asked to focus it; its answer is still on the way when a
    // list (B) opens and takes the activation, before B has a picture to be mapped with.
    SetForegroundWindow(a);
    currentDisplay()->pump();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (xFocus() != x11WindowOf(a) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ConnectionNumber(inspect_), POLLIN, 0};
        ::poll(&p, 1, 5);  // the server's answer to another client: nothing to wait on but time
    }
    ASSERT_EQ(xFocus(), x11WindowOf(a));
    HWND b = make(WS_POPUP | WS_VISIBLE, 150, 260, 120, 80, kRed, a);
    ASSERT_EQ(GetActiveWindow(), b);
    clearReceived();
    currentDisplay()->pump();  // A's focus echo, before B has painted
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(b)) && xFocus() == x11WindowOf(b); }));
    EXPECT_EQ(GetActiveWindow(), b) << "the echo of A's focus took the activation back";
    for (const Got& g : received(b, WM_ACTIVATE)) EXPECT_NE(LOWORD(g.wParam), WA_INACTIVE);
}
