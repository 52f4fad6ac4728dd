// The WH_GETMESSAGE chain, nested loops, WM_QUIT in nested loops, and exceptions at the
// dispatch boundary.

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/LoopEventSource.h"
#include "tests/support/LoopFixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmor::Platform;

namespace {

// Drives the thread's message loop with hooks installed on it and checks the order in which they
// run, which messages reach them and what happens when one of them throws. Tests post thread
// messages and pump them through TestLoop; the two hooks append a record to a shared list before
// doing anything else, so the list shows the order of retrieval even when a hook starts a loop of
// its own. The shared globals are plain state without locks, reset before each test, and hook A's
// behaviour is swapped per test through a callback.
struct Seen {
    std::string hook;
    UINT message;
    WPARAM wParam;
    int depth;
};
std::vector<Seen> g_seen;
// Raised by a test around a nested loop, so a record tells which loop retrieved the message: 0 for
// the outer one, 1 for the nested one.
int g_depth = 0;
// Non-null means TearDown still has to unhook it; a test that unhooks one itself sets it back to
// null.
HHOOK g_a = nullptr, g_b = nullptr;
bool g_bPassesOn = true;
std::function<void(MSG*)> g_onMessage;  // what hook A does with a retrieved message

// Records first and acts second: the callback may run a nested loop that re-enters this hook, and
// the outer message must stand before the nested ones.
LRESULT CALLBACK hookA(int code, WPARAM wParam, LPARAM lParam) {
    EXPECT_EQ(code, HC_ACTION);
    EXPECT_EQ(wParam, static_cast<WPARAM>(PM_REMOVE));
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    g_seen.push_back({"A", msg->message, msg->wParam, g_depth});
    if (g_onMessage) g_onMessage(msg);
    return CallNextHookEx(g_a, code, wParam, lParam);
}

LRESULT CALLBACK hookB(int code, WPARAM wParam, LPARAM lParam) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    g_seen.push_back({"B", msg->message, msg->wParam, g_depth});
    return g_bPassesOn ? CallNextHookEx(g_b, code, wParam, lParam) : 0;
}

class HookTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        g_seen.clear();
        g_depth = 0;
        g_bPassesOn = true;
        g_onMessage = nullptr;
        g_a = g_b = nullptr;
    }
    void TearDown() override {
        if (g_a) UnhookWindowsHookEx(g_a);
        if (g_b) UnhookWindowsHookEx(g_b);
        // The callbacks capture locals of the test body by reference, so none may outlive the
        // test.
        g_onMessage = nullptr;
        LoopTest::TearDown();
    }
    // A failed ASSERT here returns from this helper only; the test body carries on.
    void post(UINT msg, WPARAM w = 0) { ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), msg, w, 0)); }
};

}  // namespace

TEST_F(HookTest, ChainRunsNewestFirstOnEveryRetrievedMessage) {
    g_a = SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, GetCurrentThreadId());
    g_b = SetWindowsHookExW(WH_GETMESSAGE, hookB, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_a && g_b && g_a != g_b);
    post(0x7D01, 1);
    EXPECT_EQ(TestLoop::runUntilIdle(), 1);
    ASSERT_EQ(g_seen.size(), 2u);
    // B was installed last, so it runs first and reaches A through CallNextHookEx.
    EXPECT_EQ(g_seen[0].hook, "B");
    EXPECT_EQ(g_seen[1].hook, "A");
    EXPECT_EQ(g_seen[1].message, 0x7D01u);

    // A hook that does not pass the call on ends the chain there.
    g_seen.clear();
    g_bPassesOn = false;
    post(WM_USER);
    TestLoop::runUntilIdle();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hook, "B");
}

TEST_F(HookTest, PeekWithoutRemoveDoesNotRunHooksAndUnhookStopsThem) {
    g_a = SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, 0);
    post(WM_USER);
    MSG m;
    // The peek leaves the message queued, so the removing peek below gets the same one and makes
    // the only record.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(g_seen.empty());
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_TRUE(UnhookWindowsHookEx(g_a));
    // The handle is spent after the first call, so a second unhook reports failure.
    EXPECT_FALSE(UnhookWindowsHookEx(g_a));
    g_a = nullptr;
    post(WM_USER);
    TestLoop::runUntilIdle();
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(HookTest, HookForAnotherThreadOrKindIsRefused) {
    EXPECT_EQ(SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, GetCurrentThreadId() + 100000), nullptr);
    EXPECT_EQ(SetWindowsHookExW(2, hookA, nullptr, 0), nullptr);
}

TEST_F(HookTest, UnhookingItselfInsideTheChainIsSafe) {
    g_a = SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, 0);
    g_b = SetWindowsHookExW(WH_GETMESSAGE, hookB, nullptr, 0);
    g_onMessage = [](MSG*) {
        UnhookWindowsHookEx(g_a);
        // Hook A goes on to call CallNextHookEx with this now null handle, while its own chain
        // call is still running.
        g_a = nullptr;
    };
    post(WM_USER, 1);
    post(WM_USER, 2);
    TestLoop::runUntilIdle();
    // Message 1: B then A (which unhooks itself); message 2: B only.
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[2].hook, "B");
    EXPECT_EQ(g_seen[2].wParam, 2u);
}

TEST_F(HookTest, HooksRunInNestedLoopsAndQuitEndsThemAndReachesTheOuterLoop) {
    g_a = SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, 0);
    bool nestedResult = true;
    bool afterQuitHandled = false;
    g_onMessage = [&](MSG* msg) {
        if (msg->message == WM_APP + 1) {
            // A modal loop inside the handling of a message.
            ++g_depth;
            // The condition is always true, so only WM_QUIT can end this loop.
            nestedResult = runNestedLoop([] { return true; });
            --g_depth;
        } else if (msg->message == WM_APP + 2) {
            PostQuitMessage(7);
        } else if (msg->message == WM_APP + 3) {
            afterQuitHandled = true;
        }
    };
    post(WM_APP + 1);
    post(WM_APP + 2);
    post(WM_APP + 3);
    TestLoop::runUntilIdle();

    // A false result tells the caller that WM_QUIT ended the loop, not its condition.
    EXPECT_FALSE(nestedResult) << "the nested loop ends on WM_QUIT";
    int code = 0;
    EXPECT_TRUE(TestLoop::takeQuit(&code)) << "the quit is posted again for the outer loop";
    EXPECT_EQ(code, 7);
    // The nested loop saw WM_APP+2, +3 (posted before the quit was retrieved), then WM_QUIT.
    std::vector<std::pair<UINT, int>> got;
    for (auto& s : g_seen) got.emplace_back(s.message, s.depth);
    std::vector<std::pair<UINT, int>> want{
        {WM_APP + 1, 0}, {WM_APP + 2, 1}, {WM_APP + 3, 1}, {WM_QUIT, 1}, {WM_QUIT, 0}};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(afterQuitHandled);
    // The first takeQuit consumed the quit, so it was posted again only once.
    EXPECT_FALSE(TestLoop::takeQuit());
}

// The queue is empty once the nested loop starts, so only the idle handler can bring the message
// that ends it. WM_APP+1 enters the loop, the handler posts WM_APP+9, the hook sets done on
// retrieving it, and the condition turns false after a single idle call.
TEST_F(HookTest, NestedLoopOnVirtualTimeAsksTheIdleHandlerInsteadOfBlocking) {
    g_a = SetWindowsHookExW(WH_GETMESSAGE, hookA, nullptr, 0);
    int idleCalls = 0;
    TestLoop::setIdleHandler([&] {
        ++idleCalls;
        PostThreadMessageW(GetCurrentThreadId(), WM_APP + 9, 0, 0);
        return true;
    });
    bool done = false;
    g_onMessage = [&](MSG* msg) {
        if (msg->message == WM_APP + 1) runNestedLoop([&] { return !done; });
        if (msg->message == WM_APP + 9) done = true;
    };
    post(WM_APP + 1);
    TestLoop::runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(idleCalls, 1);
}

namespace {
void CALLBACK throwingTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // Killed before the throw, as nothing after it runs; otherwise the timer would stay set and
    // could fire again.
    KillTimer(nullptr, id);
    throw std::runtime_error("boom");
}
LRESULT CALLBACK throwingHook(int, WPARAM, LPARAM) { throw std::logic_error("hook boom"); }
}  // namespace

TEST_F(HookTest, ExceptionsAtTheDispatchBoundaryAreDroppedOrFailInStrictMode) {
    setStrictDispatchExceptions(false);
    // The counter is a running total, so the test compares the difference.
    const uint64_t before = droppedDispatchExceptions();
    SetTimer(nullptr, 0, 10, throwingTimer);
    HHOOK h = SetWindowsHookExW(WH_GETMESSAGE, throwingHook, nullptr, 0);
    post(WM_USER);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(TestLoop::advance(10));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(droppedDispatchExceptions() - before, 3u);  // hook on the post and the tick, timer
    EXPECT_NE(err.find("std::runtime_error: boom"), std::string::npos) << err;
    EXPECT_NE(err.find("std::logic_error: hook boom"), std::string::npos) << err;
    // With the throwing hook gone, the strict part below can only meet the timer's runtime_error,
    // not the hook's logic_error.
    UnhookWindowsHookEx(h);

    setStrictDispatchExceptions(true);
    SetTimer(nullptr, 0, 10, throwingTimer);
    EXPECT_THROW(TestLoop::advance(10), std::runtime_error);
}
