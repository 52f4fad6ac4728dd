// Window-less timers on the virtual clock.

#include "tests/support/LoopFixture.h"

#include <gtest/gtest-spi.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/PumpLoop.h"

using namespace Velmor::Platform;

namespace {
// Sets timers without a window on a clock the tests move by hand, and checks when, how often and
// in which order they tick. recordTick is the callback that logs into g_ticks, and the fixture
// clears that shared state before each test and kills the timers created through make afterwards.
// TestLoop::advance delivers ticks at their due moments on the way, while setVirtualNow jumps the
// clock without running the loop, which is how a test makes a timer overdue.
std::vector<std::pair<UINT_PTR, uint64_t>> g_ticks;  // (timer id, clock at the tick)
UINT_PTR g_killInProc = 0;

void CALLBACK recordTick(HWND, UINT msg, UINT_PTR id, DWORD) {
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    g_ticks.emplace_back(id, MessageLoopClock::now());
    // make expects nonzero ids, so the default 0 in g_killInProc matches no timer and nothing is
    // killed.
    if (id == g_killInProc) {
        EXPECT_TRUE(KillTimer(nullptr, id));
    }
}

class TimerTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        g_ticks.clear();
        g_killInProc = 0;
        start = MessageLoopClock::now();
    }
    void TearDown() override {
        // The result is ignored because a test may already have killed the timer.
        for (UINT_PTR id : made) KillTimer(nullptr, id);
        LoopTest::TearDown();
    }
    UINT_PTR make(UINT ms) {
        // Passing id 0 lets SetTimer choose the id; a return of 0 would mean failure.
        UINT_PTR id = SetTimer(nullptr, 0, ms, recordTick);
        EXPECT_NE(id, 0u);
        made.push_back(id);
        return id;
    }
    uint64_t start = 0;
    std::vector<UINT_PTR> made;
};
}  // namespace

TEST_F(TimerTest, TimersFireInDueOrderAtTheirOwnMoments) {
    UINT_PTR a = make(30), b = make(10), c = make(20);
    EXPECT_TRUE(a != b && b != c && a != c);
    TestLoop::advance(30);
    std::vector<std::pair<UINT_PTR, uint64_t>> want{{b, start + 10}, {b, start + 20}, {c, start + 20},
                                                   {a, start + 30}, {b, start + 30}};
    // b (10 ms) was created before c and both are due at 20: creation order breaks the tie;
    // at 30, a was created first.
    EXPECT_EQ(g_ticks, want);
}

TEST_F(TimerTest, RepeatsUntilKilledAndKillInsideTheProcStopsIt) {
    UINT_PTR rep = make(100);
    UINT_PTR once = make(100);
    g_killInProc = once;
    // Ticks fall due at 100, 200 and 300, so rep gets three, while once is killed during its
    // first.
    TestLoop::advance(350);
    int repCount = 0, onceCount = 0;
    for (auto& t : g_ticks) (t.first == rep ? repCount : onceCount)++;
    EXPECT_EQ(repCount, 3);
    EXPECT_EQ(onceCount, 1);
    EXPECT_TRUE(KillTimer(nullptr, rep));
    EXPECT_FALSE(KillTimer(nullptr, rep));
    g_ticks.clear();
    TestLoop::advance(1000);
    EXPECT_TRUE(g_ticks.empty());
}

TEST_F(TimerTest, ElapseBelowTenMillisecondsCountsAsTen) {
    for (UINT ms : {0u, 1u, 9u}) {
        SCOPED_TRACE(testing::Message() << ms << " ms");
        g_ticks.clear();
        UINT_PTR id = make(ms);
        // Kills the timer at its first tick, so it cannot tick again in the next round of the
        // loop.
        g_killInProc = id;
        TestLoop::advance(9);
        EXPECT_TRUE(g_ticks.empty()) << ms;
        TestLoop::advance(1);
        EXPECT_EQ(g_ticks.size(), 1u) << ms;
        // The clock has moved exactly 10 ms since make, so the tick must carry this very time.
        start = MessageLoopClock::now();
        if (g_ticks.size() != 1) continue;
        EXPECT_EQ(g_ticks[0].second, start);
    }
}

TEST_F(TimerTest, NothingFiresWithoutTheClockMovingAndGetTickCountReadsIt) {
    make(10);
    EXPECT_EQ(TestLoop::runUntilIdle(), 0);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start));
    // Ticks come at 10 and 20; the next is due at 30, beyond the 25 reached here.
    TestLoop::advance(25);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start + 25));
    EXPECT_EQ(g_ticks.size(), 2u);
}

TEST_F(TimerTest, ATimerWaitsWhilePostedMessagesAreQueued) {
    UINT_PTR id = make(10);
    g_killInProc = id;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    // The timer is now 40 ms overdue, yet the posted message must still come out first.
    MessageLoopClock::setVirtualNow(start + 50);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, id);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&recordTick));
    // Retrieving the message runs no callback; the tick is recorded only on dispatch.
    DispatchMessageW(&m);
    EXPECT_EQ(g_ticks.size(), 1u);
}

TEST_F(TimerTest, LateLoopGetsOneTickNotABurst) {
    make(10);
    // Ten periods have passed unserved, and they collapse into a single tick.
    MessageLoopClock::setVirtualNow(start + 100);
    TestLoop::runUntilIdle();
    EXPECT_EQ(g_ticks.size(), 1u);
}

TEST_F(TimerTest, SetTimerWithAnExistingIdResetsIt) {
    UINT_PTR id = make(100);
    TestLoop::advance(90);
    // Restarts the full period: set again at 90, the timer is due at 190 instead of 100, so
    // nothing has come by 180.
    EXPECT_EQ(SetTimer(nullptr, id, 100, recordTick), id);
    TestLoop::advance(90);
    EXPECT_TRUE(g_ticks.empty());
    TestLoop::advance(10);
    EXPECT_EQ(g_ticks.size(), 1u);
}

TEST_F(TimerTest, DispatchRefusesAWmTimerWhoseProcIsNoLiveTimer) {
    UINT_PTR id = make(100);
    // The first message has a real callback but an id no timer has, the second a live id with a
    // callback address that was never registered. Dispatch must check both, since calling 0x1234
    // would crash.
    MSG forged{nullptr, WM_TIMER, id + 1000, reinterpret_cast<LPARAM>(&recordTick), 0, {0, 0}};
    DispatchMessageW(&forged);
    MSG wrongProc{nullptr, WM_TIMER, id, 0x1234, 0, {0, 0}};
    DispatchMessageW(&wrongProc);
    EXPECT_TRUE(g_ticks.empty());
}

TEST_F(TimerTest, TimersBelongToTheirThread) {
    UINT_PTR id = make(10);
    BOOL killedElsewhere = TRUE;
    std::thread([&] { killedElsewhere = KillTimer(nullptr, id); }).join();
    EXPECT_FALSE(killedElsewhere);
    TestLoop::advance(10);
    EXPECT_EQ(g_ticks.size(), 1u);
}

// A test waiting on virtual time for another thread has nothing else to end its wait: the
// clock never moves by itself, so a due timer never wakes it. The bounded wait ends by its
// bound, or at once when another thread posts, and moves no clock; pumpUntil's deadline
// rests on it.
TEST_F(TimerTest, ABoundedWaitOnVirtualTimeEndsByItsBoundOrByAPost) {
    make(10);
    const auto before = std::chrono::steady_clock::now();
    TestLoop::waitForWork(30);
    // Far above the 30 ms bound, so a slow machine passes and only a wait that ignores its bound
    // fails.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
    EXPECT_EQ(MessageLoopClock::now(), start);
    EXPECT_TRUE(g_ticks.empty());

    const DWORD self = GetCurrentThreadId();
    // Joined before the wait starts, so the message is already queued; a wait that missed it would
    // sit out the whole hour.
    std::thread([self] { PostThreadMessageW(self, WM_USER + 7, 0, 0); }).join();
    TestLoop::waitForWork(60 * 60 * 1000);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));

    // The condition never holds, so pumpUntil must give up and report a failure, which this macro
    // expects and absorbs.
    EXPECT_NONFATAL_FAILURE(Velmor::Testing::pumpUntil([] { return false; }, 100), "nothing was delivered in time");
    EXPECT_TRUE(g_ticks.empty());
}
