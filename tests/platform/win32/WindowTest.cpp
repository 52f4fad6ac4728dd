// Window messages in the orders the program's windows rely on.

#include "platform/win32/Input.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/Modal.h"
#include "platform/win32/ThreadQueue.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/PlatformRecords.h"

#include <algorithm>
#include <functional>
#include <future>
#include <thread>
#include <utility>

using namespace Velmor::Platform;
using Velmor::Testing::clearMessageBoxLog;
using Velmor::Testing::messageBoxLog;

namespace {
const DWORD kPane = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x56000000
const DWORD kPopup = 0x96C80000;
}  // namespace

TEST_F(WindowTest, CreateVisibleSendsCreateSizeMoveThenShowBeforeReturning) {
    HWND h = make(kPopup, 10, 20, 300, 200);
    EXPECT_EQ(messagesOf(h, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    for (const Got& g : got()) {
        if (g.hwnd != h) continue;
        if (g.msg == WM_SIZE) {
            EXPECT_EQ(g.lParam, MAKELPARAM(300, 200));
        } else if (g.msg == WM_MOVE) {
            EXPECT_EQ(g.lParam, MAKELPARAM(10, 20));
        } else if (g.msg == WM_SHOWWINDOW) {
            EXPECT_EQ(g.wParam, static_cast<WPARAM>(TRUE));
        }
    }
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetFocus(), h) << "a visible top-level window is activated";

    // Created hidden: no WM_SHOWWINDOW until shown.
    got().clear();
    HWND hidden = make(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(messagesOf(hidden, {WM_SHOWWINDOW}).size(), 0u);
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(WindowTest, LayoutSizeChosenInsideCreateIsTheOneReported) {
    react() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_CREATE) MoveWindow(h, 0, 0, 640, 480, TRUE);
        return false;
    };
    HWND h = make(kPopup, 0, 0, 10, 10);
    LPARAM lastSize = 0;
    for (const Got& g : got())
        if (g.hwnd == h && g.msg == WM_SIZE) lastSize = g.lParam;
    EXPECT_EQ(lastSize, MAKELPARAM(640, 480));
}

TEST_F(WindowTest, ShowWindowSendsOnlyOnChangeAndHidingAParentTellsNoChild) {
    HWND top = make(WS_POPUP, 0, 0, 100, 100);
    HWND child = make(kPane, 0, 0, 50, 50, top);
    got().clear();
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNOACTIVATE));  // was hidden
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(messagesOf(top, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(child));
    got().clear();
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(messagesOf(top, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(messagesOf(child, {WM_SHOWWINDOW}).empty());
    EXPECT_FALSE(IsWindowVisible(child)) << "hidden while an ancestor is hidden";
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(ShowWindow(top, SW_HIDE));
    EXPECT_EQ(messagesOf(top, {WM_SHOWWINDOW}).size(), 1u);
}

TEST_F(WindowTest, PaneCreatedVisibleAndHiddenAtOnceRunsShowThenHide) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND pane = make(kPane, 0, 0, 10, 10, top);
    ShowWindow(pane, SW_HIDE);
    std::vector<WPARAM> shows;
    for (const Got& g : got())
        if (g.hwnd == pane && g.msg == WM_SHOWWINDOW) shows.push_back(g.wParam);
    EXPECT_EQ(shows, (std::vector<WPARAM>{TRUE, FALSE}));
}

TEST_F(WindowTest, DestroyGoesOwnedFirstThenParentsBeforeChildrenAndFinalMessagesLast) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND a = make(kPane, 0, 0, 50, 50, top);
    HWND a1 = make(kPane, 0, 0, 10, 10, a);
    HWND b = make(kPane, 60, 0, 50, 50, top);
    HWND owned = make(kPopup, 0, 0, 30, 30, top);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    // The children from the top of the z-order down: the one made last first.
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_CHILD), a1);
    EXPECT_EQ(GetWindow(a1, GW_HWNDNEXT), nullptr);
    PostMessageW(a1, WM_USER, 0, 0);
    got().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> want{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY}, {a, WM_DESTROY},    {a1, WM_DESTROY},
        {b, WM_DESTROY},     {a1, WM_NCDESTROY},    {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(sequence({WM_DESTROY, WM_NCDESTROY}), want);
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageW(a1, WM_USER, 0, 0));
    got().clear();
    TestLoop::runUntilIdle();
    EXPECT_TRUE(got().empty()) << "messages queued for a dead window are dropped";

    // Handles are never reused.
    HWND again = make(WS_POPUP, 0, 0, 1, 1);
    for (HWND h : {top, a, a1, b, owned}) EXPECT_NE(again, h);
}

TEST_F(WindowTest, DestroyHidesTheShownSubtreeParentsFirstBeforeAnyOfItIsDestroyed) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND a = make(kPane, 0, 0, 50, 50, top);
    HWND a1 = make(kPane, 0, 0, 10, 10, a);
    HWND hidden = make(kPane & ~WS_VISIBLE, 60, 0, 50, 50, top);
    HWND hidden1 = make(kPane, 0, 0, 10, 10, hidden);  // shown, in a hidden parent
    got().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> want{{top, WM_SHOWWINDOW}, {a, WM_SHOWWINDOW},   {a1, WM_SHOWWINDOW},
                                            {hidden1, WM_SHOWWINDOW}, {top, WM_DESTROY}, {a, WM_DESTROY},
                                            {a1, WM_DESTROY},     {hidden, WM_DESTROY}, {hidden1, WM_DESTROY}};
    EXPECT_EQ(sequence({WM_SHOWWINDOW, WM_DESTROY}), want);
    for (const Got& g : got())
        if (g.msg == WM_SHOWWINDOW) EXPECT_EQ(g.wParam, static_cast<WPARAM>(FALSE)) << g.hwnd;
}

TEST_F(WindowTest, AWindowWhoseDestructionHasBegunIsNeverShownAgain) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND pane = make(kPane, 0, 0, 50, 50, top);
    HWND sibling = make(kPane & ~WS_VISIBLE, 60, 0, 50, 50, top);
    // The popup goes before the order window (both owned windows of the top one).
    HWND popup = make(kPopup, 0, 0, 30, 30, top);
    HWND orderWindow = make(kPopup & ~WS_VISIBLE, 0, 0, 30, 30, top);
    // As a pane showing another on hide, and a popup's owner showing its other windows again
    // when the popup goes, would.
    react() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (h == pane && m == WM_SHOWWINDOW && !w) {
            ShowWindow(sibling, SW_SHOWNOACTIVATE);
            ShowWindow(pane, SW_SHOW);
        }
        if (h == popup && m == WM_DESTROY) ShowWindow(orderWindow, SW_SHOW);
        return false;
    };
    got().clear();
    ASSERT_TRUE(DestroyWindow(top));
    react() = nullptr;
    for (HWND h : {sibling, orderWindow, pane})
        for (const Got& g : got())
            if (g.hwnd == h && g.msg == WM_SHOWWINDOW) EXPECT_FALSE(g.wParam) << "shown while going: " << h;
}

TEST_F(WindowTest, DestroyingAVisibleChildDirectlyHidesItFirst) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND pane = make(kPane, 0, 0, 50, 50, top);
    got().clear();
    DestroyWindow(pane);
    EXPECT_EQ(messagesOf(pane), (std::vector<UINT>{WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, SendRunsAtOncePostWaitsForTheLoop) {
    HWND h = make(WS_POPUP, 0, 0, 10, 10);
    got().clear();
    EXPECT_EQ(SendMessageW(h, WM_USER + 1, 1, 2), 0);
    EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_USER + 1}));
    EXPECT_TRUE(PostMessageW(h, WM_APP + 1, 0, 0));
    EXPECT_EQ(messagesOf(h).size(), 1u);
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_USER + 1, WM_APP + 1}));
}

namespace {
LRESULT CALLBACK quietProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
}  // namespace

TEST_F(WindowTest, PostToAWindowWhoseThreadEndedReportsFailure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = quietProc;
    wc.lpszClassName = L"WorkerWnd";
    RegisterClassExW(&wc);
    std::promise<std::pair<HWND, DWORD>> made;
    std::promise<void> release;
    bool released = false;
    const auto letGo = [&] {
        if (!released) release.set_value();
        released = true;
    };
    // Joined (after letting it go) also when an ASSERT below ends the test early.
    Velmor::Testing::JoiningThread worker(
        [&] {
            HWND h = CreateWindowExW(0, L"WorkerWnd", L"w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                     nullptr);
            made.set_value({h, GetCurrentThreadId()});
            release.get_future().wait();
            DestroyWindow(h);
        },
        letGo);
    const auto [h, tid] = made.get_future().get();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(PostMessageW(h, WM_APP, 0, 0));

    // The worker's end closes its queue; a sender that found the queue just before is
    // refused by it, and must be told so rather than believe the message was queued.
    std::shared_ptr<detail::ThreadQueue> queue = detail::ThreadQueue::find(tid);
    ASSERT_NE(queue, nullptr);
    queue->close();
    EXPECT_FALSE(PostMessageW(h, WM_APP, 0, 0));

    letGo();
    worker.join();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageW(h, WM_APP, 0, 0));
}

TEST_F(WindowTest, CloseDestroysByDefaultAndSysCommandsChangeState) {
    setMonitors({MonitorSpec{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}}});
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    SendMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.bottom, 760) << "maximised to the work area, never over the task bar";
    EXPECT_EQ(r.right, 1280);
    SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(h));
    SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(h)) << "a maximised window comes back maximised";
    SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    PostMessageW(h, WM_CLOSE, 0, 0);
    TestLoop::runUntilIdle();
    EXPECT_FALSE(IsWindow(h));
    setMonitors({MonitorSpec{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

TEST_F(WindowTest, MinimisingAnOwnerHidesAndRestoresItsOwnedWindows) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND owned = make(kPopup, 10, 10, 50, 50, owner);
    got().clear();
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(owned));
    EXPECT_TRUE(IsIconic(owner));
    EXPECT_TRUE(IsWindowVisible(owner)) << "a minimised window is still a visible one";
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(owned));
    std::vector<std::pair<WPARAM, LPARAM>> shows;
    for (const Got& g : got())
        if (g.hwnd == owned && g.msg == WM_SHOWWINDOW) shows.emplace_back(g.wParam, g.lParam);
    EXPECT_EQ(shows, (std::vector<std::pair<WPARAM, LPARAM>>{{FALSE, SW_PARENTCLOSING}, {TRUE, SW_PARENTOPENING}}));
}

TEST_F(WindowTest, ModalLoopDisablesTheOwnerAndReturnsTheCloseCode) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND dlg = make(kPopup & ~WS_VISIBLE, 50, 50, 100, 100, owner);
    bool ownerDisabledInside = false;
    PostMessageW(dlg, WM_USER, 0, 0);
    react() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == dlg && m == WM_USER) {
            ownerDisabledInside = !IsWindowEnabled(owner);
            PostMessageW(dlg, WM_CLOSE, 42, 0);
        }
        return false;
    };
    EXPECT_EQ(runModalLoop(dlg), 42);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(WindowTest, AModalWindowIsAboveEveryWindowAndAloneTakesInputWithWhatItOwns) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 0, 0, 600, 600);
    HWND banner = make(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, owner, WS_EX_TOPMOST);
    HWND other = make(WS_POPUP | WS_VISIBLE, 700, 0, 100, 100);  // a window of its own (a detached chart)
    HWND dlg = make(WS_POPUP, 50, 50, 100, 100, owner);          // not topmost
    auto clickAt = [](int x, int y) {
        Input::mouseButton(Input::Left, true, POINT{x, y});
        Input::mouseButton(Input::Left, false, POINT{x, y});
    };
    PostMessageW(dlg, WM_USER, 0, 0);
    react() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h != dlg || m != WM_USER) return false;
        EXPECT_EQ(topLevelWindows().front(), dlg) << "above the topmost banner";
        // A topmost window shown meanwhile opens under it, and does not take the activation.
        HWND late = make(WS_POPUP | WS_VISIBLE, 400, 300, 100, 100, owner, WS_EX_TOPMOST);
        EXPECT_EQ(topLevelWindows().front(), dlg);
        EXPECT_EQ(GetActiveWindow(), dlg);
        got().clear();
        for (POINT p : {POINT{410, 10}, POINT{710, 10}, POINT{410, 310}, POINT{10, 10}}) clickAt(p.x, p.y);
        Input::key('N', true, false, L'n');
        Input::key('N', false, false, 0);
        TestLoop::runUntilIdle();
        for (HWND blocked : {banner, other, late, owner}) {
            EXPECT_TRUE(messagesOf(blocked, {WM_LBUTTONDOWN, WM_KEYDOWN}).empty());
            SetForegroundWindow(blocked);
            EXPECT_EQ(GetActiveWindow(), dlg) << "a window under the modal one passes the activation on";
        }
        EXPECT_FALSE(messagesOf(dlg, {WM_KEYDOWN}).empty()) << "the keys go to the modal window";
        // What it owns (its drop list) takes clicks, above it.
        HWND list = make(WS_POPUP | WS_VISIBLE, 60, 200, 50, 50, dlg);
        EXPECT_EQ(topLevelWindows().front(), list);
        clickAt(70, 210);
        TestLoop::runUntilIdle();
        EXPECT_FALSE(messagesOf(list, {WM_LBUTTONDOWN}).empty());
        PostMessageW(dlg, WM_CLOSE, 7, 0);
        return false;
    };
    EXPECT_EQ(runModalLoop(dlg), 7);
    EXPECT_FALSE(isModalWindow(dlg));
    got().clear();
    clickAt(410, 10);
    TestLoop::runUntilIdle();
    EXPECT_FALSE(messagesOf(banner, {WM_LBUTTONDOWN}).empty()) << "takes clicks again once the modal loop ended";
}

TEST_F(WindowTest, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND dlg = make(WS_POPUP, 50, 50, 100, 100, owner);
    PostQuitMessage(5);
    runModalLoop(dlg);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindow(dlg)) << "the window stays; only the loop ended";
    TestLoop::runUntilIdle();
    int code = 0;
    EXPECT_TRUE(TestLoop::takeQuit(&code));
    EXPECT_EQ(code, 5);
}

TEST_F(WindowTest, DisabledWindowGetsNoInputAndTheDropIsLogged) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND pane = make(kPane, 0, 0, 50, 50, h);
    EnableWindow(h, FALSE);
    setMessageLogging(true);
    clearMessageLog();
    got().clear();
    Input::mouseButton(Input::Left, true, POINT{10, 10});
    Input::mouseButton(Input::Left, false, POINT{10, 10});
    TestLoop::runUntilIdle();
    EXPECT_TRUE(messagesOf(pane, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    bool dropped = false;
    for (const LoggedMessage& m : messageLog())
        if (m.kind == LoggedMessage::Dropped && m.hwnd == pane && m.message == WM_LBUTTONDOWN) dropped = true;
    EXPECT_TRUE(dropped);
    setMessageLogging(false);
    EnableWindow(h, TRUE);
    Input::mouseButton(Input::Left, true, POINT{10, 10});
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(pane, {WM_LBUTTONDOWN}).size(), 1u);
    Input::mouseButton(Input::Left, false, POINT{10, 10});
}

TEST_F(WindowTest, FocusMovesWithKillThenSetAndRefusesHiddenOrDisabledWindows) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND a = make(kPane, 0, 0, 50, 50, top);
    HWND b = make(kPane, 60, 0, 50, 50, top);
    got().clear();
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    std::vector<Got> f;
    for (const Got& g : got())
        if (g.msg == WM_KILLFOCUS || g.msg == WM_SETFOCUS) f.push_back(g);
    ASSERT_EQ(f.size(), 4u);  // top→a, then a→b
    EXPECT_EQ(f[2].hwnd, a);
    EXPECT_EQ(f[2].msg, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(f[2].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(f[3].hwnd, b);
    EXPECT_EQ(f[3].msg, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(f[3].wParam, reinterpret_cast<WPARAM>(a));

    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window keeps no focus";
    EXPECT_EQ(SetFocus(b), nullptr);
}

// A popup that opens beside a control as the pointer passes must leave the keyboard where the
// user is typing: made with WS_EX_NOACTIVATE, a window comes to the front when shown or clicked
// and gets its clicks, but never becomes the active window, and neither it nor its children
// take the focus, whoever asks.
TEST_F(WindowTest, AWindowMadeNeverToBeActivatedLeavesTheKeyboardWhereItIs) {
    HWND typing = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    ASSERT_EQ(GetFocus(), typing);
    HWND popup = make(WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, typing, WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    HWND inside = make(kPane, 10, 10, 50, 50, popup);
    auto keyboardStayed = [&](const char* how) {
        EXPECT_EQ(GetFocus(), typing) << how;
        EXPECT_EQ(GetActiveWindow(), typing) << how;
    };
    keyboardStayed("made shown");
    EXPECT_EQ(topLevelWindows().front(), popup) << "it is in front";
    ShowWindow(popup, SW_HIDE);
    ShowWindow(popup, SW_SHOWNORMAL);
    keyboardStayed("shown again");
    got().clear();
    Input::mouseMove(POINT{330, 30});
    Input::mouseButton(Input::Left, true, POINT{330, 30});
    Input::mouseButton(Input::Left, false, POINT{330, 30});
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(inside, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u) << "the click reaches it";
    keyboardStayed("clicked");
    EXPECT_EQ(SetFocus(inside), nullptr);
    EXPECT_EQ(SetFocus(popup), nullptr);
    SetForegroundWindow(popup);
    SetActiveWindow(popup);
    BringWindowToTop(popup);
    keyboardStayed("asked");
    got().clear();
    Input::key('5', true, false, L'5');
    Input::key('5', false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(typing, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).size(), 3u) << "keys go on where they went";
    EXPECT_TRUE(messagesOf(popup).empty() && messagesOf(inside).empty());
}

TEST_F(WindowTest, LosingTheKeyboardToAnotherProgramSendsKillFocusNull) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    got().clear();
    Input::focusLost();
    TestLoop::runUntilIdle();
    ASSERT_EQ(messagesOf(top, {WM_KILLFOCUS}).size(), 1u);
    for (const Got& g : got()) {
        if (g.msg == WM_KILLFOCUS) {
            EXPECT_EQ(g.wParam, 0u);
        }
    }
    EXPECT_EQ(GetFocus(), nullptr);
}

// The keyboard lost to another program while a click on the window is still queued (the
// program was busy as the trader clicked, then went to another program): the click is taken
// as it was made, on the active window, and the loss comes after it. The click used to come
// after the loss and activate the window again, taking the keyboard back from that program.
TEST_F(WindowTest, AClickQueuedBeforeTheKeyboardWasLostDoesNotTakeItBack) {
    // A click puts the keyboard into the window, as a field takes it on a click.
    react() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_LBUTTONDOWN) SetFocus(h);
        return false;
    };
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    TestLoop::runUntilIdle();
    ASSERT_EQ(GetActiveWindow(), top);
    got().clear();
    Input::mouseButton(Input::Left, true, POINT{50, 50});
    Input::mouseButton(Input::Left, false, POINT{50, 50});
    Input::focusLost();
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(top, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // An activation meanwhile (the keyboard given back, a click read after it) supersedes it.
    Input::focusLost();
    SetActiveWindow(top);
    TestLoop::runUntilIdle();
    EXPECT_EQ(GetActiveWindow(), top);
    react() = nullptr;
}

TEST_F(WindowTest, CaptureSendsTheMouseToItsHolderEvenOutside) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND pane = make(kPane, 0, 0, 50, 50, top);
    SetCapture(pane);
    EXPECT_EQ(GetCapture(), pane);
    got().clear();
    Input::mouseMove(POINT{90, 95});
    TestLoop::runUntilIdle();
    ASSERT_EQ(messagesOf(pane, {WM_MOUSEMOVE}).size(), 1u);
    for (const Got& g : got())
        if (g.msg == WM_MOUSEMOVE) {
            EXPECT_EQ(GET_X_LPARAM(g.lParam), -10);
            EXPECT_EQ(GET_Y_LPARAM(g.lParam), -5);
        }
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, MouseGoesToTheDeepestChildAndTransparentHitsPassBelow) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND under = make(kPane, 0, 0, 100, 100, top);
    HWND over = make(kPane, 0, 0, 100, 100, top);
    react() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
        if (h == over && m == WM_NCHITTEST && GET_X_LPARAM(l) < 104) {
            *r = HTTRANSPARENT;  // its 4-px left edge lets the mouse through
            return true;
        }
        return false;
    };
    got().clear();
    Input::mouseMove(POINT{150, 150});
    Input::mouseMove(POINT{102, 150});
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(over, {WM_MOUSEMOVE}).size(), 1u);
    EXPECT_EQ(messagesOf(under, {WM_MOUSEMOVE}).size(), 1u);
    EXPECT_EQ(messagesOf(over, {WM_SETCURSOR}).size(), 1u) << "WM_SETCURSOR on every move";
}

TEST_F(WindowTest, TrackMouseEventLeaveComesOnceWhenThePointerMovesOntoAChild) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = make(kPane, 100, 100, 50, 50, top);
    Input::mouseMove(POINT{10, 10});
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, top, 0};
    ASSERT_TRUE(TrackMouseEvent(&t));
    got().clear();
    Input::mouseMove(POINT{20, 20});
    TestLoop::runUntilIdle();
    EXPECT_TRUE(messagesOf(top, {WM_MOUSELEAVE}).empty());
    Input::mouseMove(POINT{120, 120});
    Input::mouseMove(POINT{10, 10});
    Input::mouseMove(POINT{300, 300});
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(top, {WM_MOUSELEAVE}).size(), 1u) << "one leave per request";
    EXPECT_TRUE(messagesOf(child, {WM_MOUSELEAVE}).empty());

    // A request for a window not under the pointer answers with a leave at once.
    got().clear();
    TRACKMOUSEEVENT t2{sizeof t2, TME_LEAVE, top, 0};
    TrackMouseEvent(&t2);
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(top, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(WindowTest, HoverComesAfterThePointerRestsOnTheVirtualClock) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Input::mouseMove(POINT{10, 10});
    TRACKMOUSEEVENT t{sizeof t, TME_HOVER, top, 10};
    TrackMouseEvent(&t);
    got().clear();
    TestLoop::advance(5);
    Input::mouseMove(POINT{11, 10});  // moving starts the wait again
    TestLoop::advance(9);
    EXPECT_TRUE(messagesOf(top, {WM_MOUSEHOVER}).empty());
    TestLoop::advance(1);
    EXPECT_EQ(messagesOf(top, {WM_MOUSEHOVER}).size(), 1u);
    TestLoop::advance(100);
    EXPECT_EQ(messagesOf(top, {WM_MOUSEHOVER}).size(), 1u) << "one-shot";
}

TEST_F(WindowTest, DoubleClickOnlyForClassesThatAskForIt) {
    HWND plain = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND dbl = make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, 0, L"TestDblWnd");
    for (POINT p : {POINT{10, 10}, POINT{210, 10}}) {
        Input::mouseButton(Input::Left, true, p);
        Input::mouseButton(Input::Left, false, p);
        TestLoop::advance(100);
        Input::mouseButton(Input::Left, true, POINT{p.x + 2, p.y + 2});
        Input::mouseButton(Input::Left, false, POINT{p.x + 2, p.y + 2});
        TestLoop::runUntilIdle();
    }
    const std::vector<UINT> buttons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    EXPECT_EQ(messagesOf(plain, buttons),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(messagesOf(dbl, buttons),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(WindowTest, CaptionDragMovesTheWindow) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    react() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (w == h && m == WM_NCHITTEST) {
            *r = HTCAPTION;
            return true;
        }
        return false;
    };
    Input::mouseButton(Input::Left, true, POINT{110, 110});
    Input::mouseMove(POINT{150, 130});
    Input::mouseButton(Input::Left, false, POINT{150, 130});
    TestLoop::runUntilIdle();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 120);
    EXPECT_TRUE(messagesOf(h, {WM_LBUTTONDOWN}).empty());
}

TEST_F(WindowTest, KeyStateFollowsRetrievedMessagesAndTranslateMakesCharacters) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Input::key(VK_TAB, true);
    EXPECT_GE(GetKeyState(VK_TAB), 0) << "not retrieved yet";
    TestLoop::runUntilIdle();
    EXPECT_LT(GetKeyState(VK_TAB), 0);
    Input::key(VK_TAB, false);
    TestLoop::runUntilIdle();
    EXPECT_GE(GetKeyState(VK_TAB), 0);

    got().clear();
    Input::key(VK_SHIFT, true);
    Input::key('A', true);
    Input::key('A', false);
    Input::key(VK_SHIFT, false);
    Input::key(VK_OEM_PERIOD, true);
    Input::key(VK_OEM_PERIOD, false);
    TestLoop::runUntilIdle();
    std::vector<WPARAM> chars;
    for (const Got& g : got())
        if (g.hwnd == h && g.msg == WM_CHAR) chars.push_back(g.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{L'A', L'.'}));

    // Alt turns keys into system keys; Alt+F4 closes by default.
    Input::key(VK_MENU, true);
    Input::key(VK_F4, true);
    Input::key(VK_F4, false);
    Input::key(VK_MENU, false);
    TestLoop::runUntilIdle();
    EXPECT_FALSE(IsWindow(h));
}

// Keys read from the display in one batch are queued before any of them is handled. Those
// typed after a Tab that moves the focus belong to the field the Tab moved to, as a typist
// means them: "5", Tab, "10" must not leave "10" in the first field or lose it. The character
// of the Tab itself stays with the window that took the press. A field that goes away with
// keys still queued hands them to where the focus went.
TEST_F(WindowTest, KeysQueuedBehindAFocusMoveGoToTheWindowThatHasTheKeyboardWhenTheyAreRead) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND first = make(kPane, 0, 0, 50, 50, top);
    HWND second = make(kPane, 60, 0, 50, 50, top);
    react() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (h == first && m == WM_KEYDOWN && w == VK_TAB) SetFocus(second);
        return false;
    };
    auto chars = [&](HWND h) {
        std::wstring typed;
        for (const Got& g : got())
            if (g.hwnd == h && g.msg == WM_CHAR) typed.push_back(static_cast<wchar_t>(g.wParam));
        return typed;
    };
    auto type = [](const wchar_t* text) {
        for (const wchar_t* c = text; *c; ++c) {
            const UINT vk = *c == L'\t' ? VK_TAB : static_cast<UINT>(*c);
            Input::key(vk, true, false, *c);
            Input::key(vk, false);
        }
    };

    SetFocus(first);
    got().clear();
    type(L"5\t10");  // one batch: nothing handled until all are queued
    TestLoop::runUntilIdle();
    EXPECT_EQ(chars(first), L"5\t");
    EXPECT_EQ(chars(second), L"10");
    EXPECT_EQ(messagesOf(second, {WM_KEYDOWN}).size(), 2u);
    EXPECT_EQ(messagesOf(second, {WM_KEYUP}).size(), 3u) << "the Tab's release too";

    // The focused field is destroyed with keys of its own still queued: they reach the window
    // that has the keyboard then, and none of them is lost.
    SetFocus(second);
    got().clear();
    type(L"42");
    DestroyWindow(second);
    EXPECT_EQ(GetFocus(), top);
    TestLoop::runUntilIdle();
    EXPECT_EQ(chars(top), L"42");

    // A key typed just before the keyboard went to another program still queued when the loss
    // is reported: it reaches the field it was typed in. Once the keyboard is gone, keys go
    // nowhere, and their characters are not handed to a later press of the same key.
    got().clear();
    type(L"6");
    Input::focusLost();
    type(L"7");
    TestLoop::runUntilIdle();
    EXPECT_EQ(chars(top), L"6");
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    got().clear();
    type(L"7");
    TestLoop::runUntilIdle();
    EXPECT_TRUE(messagesOf(top, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).empty());
    EXPECT_TRUE(messagesOf(first, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).empty());
    SetActiveWindow(top);
    SetFocus(first);
    got().clear();
    Input::key(VK_SHIFT, true);
    Input::key('7', true, false, L'&');
    Input::key('7', false);
    Input::key(VK_SHIFT, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(chars(first), L"&");
    react() = nullptr;
}

TEST_F(WindowTest, AutoRepeatSetsThePreviousStateBit) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    got().clear();
    Input::key(VK_RIGHT, true);
    Input::key(VK_RIGHT, true, true);
    Input::key(VK_RIGHT, false);
    TestLoop::runUntilIdle();
    std::vector<std::pair<UINT, bool>> keys;
    for (const Got& g : got())
        if (g.hwnd == h && (g.msg == WM_KEYDOWN || g.msg == WM_KEYUP)) keys.emplace_back(g.msg, (g.lParam >> 30) & 1);
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, bool>>{{WM_KEYDOWN, false}, {WM_KEYDOWN, true}, {WM_KEYUP, true}}));
}

// Only the key pressed last repeats, as on the system the windows were made for: a key held as
// another goes down (Alt, pressed here or in a window manager's grab) sends no more repeats,
// also after that one is let go, until it is pressed again. An X server goes on repeating it
// with Alt's bit set, and each repeat read as an Alt combination took the keyboard off an
// edit. Alt+Tab and Alt+Shift+Tab reach no window, their repeats and release neither, where
// no window manager takes them: Alt+Tab moved the keyboard off the field and Tab then went on
// from the first one. Tab alone and Alt with another key still come.
TEST_F(WindowTest, OnlyTheKeyPressedLastRepeatsAndAltTabReachesNoWindow) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    enum Kind { Press, Repeat, Release, AltElsewhere, AltUpElsewhere };
    struct Step {
        Kind kind;
        UINT vk;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<UINT, WPARAM>> reached;
    };
    const Case cases[] = {
        {"a key held through Alt",
         {{Press, '1'}, {Repeat, '1'}, {Press, VK_MENU}, {Repeat, '1'}, {Repeat, '1'}, {Release, VK_MENU},
          {Repeat, '1'}, {Release, '1'}},
         {{WM_KEYDOWN, '1'}, {WM_KEYDOWN, '1'}, {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYUP, '1'}}},
        {"pressed again, it repeats again",
         {{Press, '1'}, {Press, VK_SHIFT}, {Repeat, '1'}, {Release, VK_SHIFT}, {Release, '1'}, {Press, '1'},
          {Repeat, '1'}, {Release, '1'}},
         {{WM_KEYDOWN, '1'}, {WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}, {WM_KEYUP, '1'}, {WM_KEYDOWN, '1'},
          {WM_KEYDOWN, '1'}, {WM_KEYUP, '1'}}},
        {"Alt pressed where the program did not see it",
         {{Press, '1'}, {AltElsewhere, 0}, {Repeat, '1'}, {AltUpElsewhere, 0}, {Repeat, '1'}, {Release, '1'}},
         {{WM_KEYDOWN, '1'}, {WM_KEYUP, '1'}}},
        {"Alt+Tab",
         {{Press, VK_MENU}, {Press, VK_TAB}, {Repeat, VK_TAB}, {Release, VK_TAB}, {Release, VK_MENU}},
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}},
        {"Alt+Shift+Tab, Alt let go before Tab",
         {{Press, VK_MENU}, {Press, VK_SHIFT}, {Press, VK_TAB}, {Release, VK_MENU}, {Release, VK_TAB},
          {Release, VK_SHIFT}},
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_SHIFT}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYUP, VK_SHIFT}}},
        {"Tab alone, then Alt+1",
         {{Press, VK_TAB}, {Release, VK_TAB}, {Press, VK_MENU}, {Press, '1'}, {Release, '1'}, {Release, VK_MENU}},
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, '1'},
          {WM_SYSKEYUP, '1'}, {WM_SYSKEYUP, VK_MENU}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got().clear();
        for (const Step& s : c.steps) {
            if (s.kind == AltElsewhere || s.kind == AltUpElsewhere)
                Input::modifiers(false, false, s.kind == AltElsewhere);
            else
                Input::key(s.vk, s.kind != Release, s.kind == Repeat);
        }
        TestLoop::runUntilIdle();
        std::vector<std::pair<UINT, WPARAM>> reached;
        for (const Got& g : got())
            if (g.hwnd == h && (g.msg == WM_KEYDOWN || g.msg == WM_KEYUP || g.msg == WM_SYSKEYDOWN || g.msg == WM_SYSKEYUP))
                reached.emplace_back(g.msg, g.wParam);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(GetFocus(), h);
    }
}

// A modifier that an event's state says is held, with no press of it seen (it went down in a
// window manager's grab), is that key once its code is known: its release by key code, or a
// key map that names it by code, ends it, and a key map that names it is no fresh press of it.
// A key map without a key held ends that one; a key it names that the program did not see go
// down is held, and its repeats type what it types. A key left down by name while its release
// came by code stayed down, and with it Shift on every click and every character typed after;
// a key map naming the Shift held by name stopped the digit held with it from repeating.
TEST_F(WindowTest, AModifierHeldByNameIsTheKeyItsCodeLaterNames) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const UINT shiftL = 50, digit1 = 10, letterAe = 48;
    auto typed = [&] {
        std::wstring t;
        for (const Got& g : got())
            if (g.hwnd == h && g.msg == WM_CHAR) t.push_back(static_cast<wchar_t>(g.wParam));
        return t;
    };
    struct Case {
        const char* name;
        std::function<void()> steps;
        bool shiftHeld;
        bool oneHeld;
        const wchar_t* typed;
    };
    const Case cases[] = {
        {"held by the state, let go by its code",
         [&] {
             Input::modifiers(true, false, false);
             Input::key(VK_SHIFT, false, false, 0, shiftL);
         },
         false, false, L""},
        {"held by the state with a digit that repeats, named by a key map: the digit goes on repeating",
         [&] {
             Input::modifiers(true, false, false);
             Input::key('1', true, false, L'!', digit1);
             Input::key('1', true, true, L'!', digit1);
             Input::keyboardState({{shiftL, VK_SHIFT}, {digit1, '1', L'!'}});
             EXPECT_TRUE(Input::isKeyDown(VK_SHIFT));
             Input::key('1', true, true, L'!', digit1);
             Input::key('1', false, false, 0, digit1);
             Input::key(VK_SHIFT, false, false, 0, shiftL);
         },
         false, false, L"!!!"},
        {"a key map names a letter pressed elsewhere: its repeats type it",
         [&] {
             Input::keyboardState({{letterAe, VK_PACKET, L'\u00e4'}});
             EXPECT_TRUE(Input::isKeyDown(VK_PACKET));
             Input::key(VK_PACKET, true, true, L'\u00e4', letterAe);
             Input::key(VK_PACKET, true, true, L'\u00e4', letterAe);
         },
         false, false, L"\u00e4\u00e4"},
        {"a key held by its code, and a key map where it is up",
         [&] {
             Input::key('1', true, false, L'1', digit1);
             Input::keyboardState({{shiftL, VK_SHIFT}});
         },
         true, false, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got().clear();
        c.steps();
        TestLoop::runUntilIdle();
        EXPECT_EQ(Input::isKeyDown(VK_SHIFT), c.shiftHeld);
        EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, c.shiftHeld);
        EXPECT_EQ(Input::isKeyDown('1'), c.oneHeld);
        EXPECT_EQ(typed(), c.typed);
        Input::keyboardState({});
        TestLoop::runUntilIdle();
    }
    EXPECT_EQ(GetFocus(), h);
}

// The keyboard lost while many changes of the held keys queue behind it (a modifier pressed and
// let go elsewhere, over and over) still goes: the oldest of more than 256 waiting changes was
// dropped, and the program kept a keyboard it had lost.
TEST_F(WindowTest, ALossOfTheKeyboardBehindManyKeyChangesStillTakesEffect) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    TestLoop::runUntilIdle();
    ASSERT_EQ(GetActiveWindow(), top);
    Input::focusLost();
    for (int i = 0; i < 300; ++i) Input::modifiers(i % 2 == 0, false, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "the last change holds too";
}

TEST_F(WindowTest, PaintComesAfterPostedMessagesOnceUntilValidatedOrInvalidatedAgain) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    bool validate = false;
    react() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (w == h && m == WM_PAINT && !validate) return true;  // swallowed: never validated
        return false;
    };
    TestLoop::runUntilIdle();
    got().clear();
    PostMessageW(h, WM_USER, 0, 0);
    InvalidateRect(h, nullptr, FALSE);
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(h, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(h, {WM_PAINT}).size(), 1u) << "a swallowed paint does not come back by itself";
    RECT r{10, 10, 20, 20};
    InvalidateRect(h, &r, FALSE);
    validate = true;
    TestLoop::runUntilIdle();
    EXPECT_EQ(messagesOf(h, {WM_PAINT}).size(), 2u);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
}

TEST_F(WindowTest, AWindowInvalidatedAsFastAsItPaintsDoesNotKeepANewerWindowUnpainted) {
    // A live chart, made first, is invalid again by the time each of its paints is done; a
    // list that pops up later is invalidated once and must still be painted soon.
    HWND chart = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND list = make(WS_POPUP | WS_VISIBLE, 50, 20, 80, 60);
    TestLoop::runUntilIdle();
    react() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (w != chart || m != WM_PAINT) return false;
        ValidateRect(chart, nullptr);
        InvalidateRect(chart, nullptr, FALSE);
        return true;
    };
    InvalidateRect(chart, nullptr, FALSE);
    InvalidateRect(list, nullptr, FALSE);
    got().clear();
    MSG msg;
    for (int i = 0; i < 6 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
    EXPECT_EQ(messagesOf(list, {WM_PAINT}).size(), 1u) << "the list waited behind the chart's endless repaints";
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
    EXPECT_GE(messagesOf(chart, {WM_PAINT}).size(), 2u) << "and the chart still gets its turns";
    react() = nullptr;
    ValidateRect(chart, nullptr);
}

TEST_F(WindowTest, CoordinatesConvertThroughTheParents) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
    HWND pane = make(kPane, 10, 20, 100, 100, top);
    HWND inner = make(kPane, 5, 5, 20, 20, pane);
    RECT r;
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.left, 115);
    EXPECT_EQ(r.top, 75);
    GetClientRect(inner, &r);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.left, 0);
    POINT p{1, 2};
    ClientToScreen(inner, &p);
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 77);
    ScreenToClient(pane, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 7);
}

TEST_F(WindowTest, MonitorsAnswerTheNearestAndTheirWorkAreas) {
    setMonitors({MonitorSpec{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}},
                 MonitorSpec{RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 1024}}});
    RECT onSecond{2000, 100, 2100, 200};
    HMONITOR m = MonitorFromRect(&onSecond, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(m, &mi));
    EXPECT_EQ(mi.rcWork.left, 1280);
    EXPECT_EQ(mi.dwFlags, 0u);
    RECT far{5000, 5000, 5010, 5010};
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), m);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(mi.rcWork.bottom, 760);
    EXPECT_EQ(mi.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    setMonitors({MonitorSpec{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
}

TEST_F(WindowTest, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner) {
    HWND a = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND topmost = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
    HWND b = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND owned = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a);
    SetForegroundWindow(a);
    std::vector<HWND> z = topLevelWindows();
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[0], topmost);
    EXPECT_EQ(z[1], owned);
    EXPECT_EQ(z[2], a);
    EXPECT_EQ(z[3], b);
    EXPECT_EQ(GetForegroundWindow(), a);
}

// A drop-down list opened from a topmost floating window is a plain popup owned by it: it must
// come up above its owner, and stay there when either is raised, not beneath it with the other
// plain windows.
TEST_F(WindowTest, WindowsOwnedByATopmostWindowStayAboveIt) {
    HWND frame = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND floating = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, frame, WS_EX_TOPMOST);
    HWND otherTopmost = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
    HWND dropList = make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, floating);
    std::vector<HWND> z = topLevelWindows();
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[0], dropList) << "a new owned window comes up above its topmost owner";
    EXPECT_EQ(z[3], frame);

    // Raising the other topmost window or the frame leaves the pair in order.
    for (HWND raised : {otherTopmost, frame, floating}) {
        SetForegroundWindow(raised);
        z = topLevelWindows();
        const auto at = [&](HWND h) { return std::find(z.begin(), z.end(), h) - z.begin(); };
        EXPECT_LT(at(dropList), at(floating)) << "after raising window " << at(raised);
        EXPECT_LT(at(floating), at(frame));
        EXPECT_LT(at(otherTopmost), at(frame)) << "plain windows stay under the topmost band";
    }
}

TEST_F(WindowTest, TextFlashingAndFindWindow) {
    HWND h = make(WS_POPUP, 0, 0, 10, 10);
    SetWindowTextW(h, L"Velmor客户端");
    wchar_t buf[32];
    EXPECT_EQ(GetWindowTextW(h, buf, 32), 9);
    EXPECT_EQ(std::wstring(buf), L"Velmor客户端");
    EXPECT_EQ(GetWindowTextW(h, buf, 4), 3);
    EXPECT_EQ(FindWindowW(L"TestWnd", nullptr), h);
    EXPECT_EQ(FindWindowW(L"NoSuchClass", nullptr), nullptr);
    FLASHWINFO f{sizeof f, h, FLASHW_ALL | FLASHW_TIMER, 0, 0};
    FlashWindowEx(&f);
    WindowInfo info;
    ASSERT_TRUE(getWindowInfo(h, &info));
    EXPECT_TRUE(info.urgent);
    f.dwFlags = FLASHW_STOP;
    FlashWindowEx(&f);
    getWindowInfo(h, &info);
    EXPECT_FALSE(info.urgent);
}

TEST_F(WindowTest, MessageBoxIsModalOverItsOwnerWithScriptedAnswers) {
    HWND owner = make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    clearMessageBoxLog();
    pushMessageBoxAnswer(IDYES);
    bool disabledDuringBox = false;
    HHOOK hook = nullptr;
    static bool* flag;
    static HWND ownerWnd;
    flag = &disabledDuringBox;
    ownerWnd = owner;
    hook = SetWindowsHookExW(WH_GETMESSAGE, [](int c, WPARAM w, LPARAM l) -> LRESULT {
        if (!IsWindowEnabled(ownerWnd)) *flag = true;
        return CallNextHookEx(nullptr, c, w, l);
    }, nullptr, 0);
    EXPECT_EQ(MessageBoxExW(owner, L"有新版本", L"升级提示", MB_YESNO, 0), IDYES);
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(disabledDuringBox) << "the box's loop runs the hooks while the owner is disabled";
    EXPECT_TRUE(IsWindowEnabled(owner));
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxExW(owner, L"x", L"升级提示", MB_YESNO, 0), IDNO);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("message box"), std::string::npos);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_TRUE(messageBoxLog()[0].scripted);
    EXPECT_EQ(messageBoxLog()[0].caption, L"升级提示");
    EXPECT_FALSE(messageBoxLog()[1].scripted);
}
