// Posting, retrieval order, blocking waits and the display source interface.

#include "platform/win32/LoopEventSource.h"
#include "tests/support/BlockedThread.h"
#include "tests/support/LoopFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Velmor::Platform;
using Velmor::Testing::waitUntilBlocked;

namespace {

std::vector<MSG> drainAll() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
    return out;
}

}  // namespace

TEST_F(LoopTest, PostToThreadWithoutQueueFails) {
    std::atomic<DWORD> tid{0};
    std::thread t([&] { tid = GetCurrentThreadId(); });
    t.join();
    EXPECT_FALSE(PostThreadMessageW(tid, WM_USER, 0, 0));

    // A thread that had a queue and ended no longer accepts posts.
    std::thread t2([&] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        tid = GetCurrentThreadId();
    });
    t2.join();
    EXPECT_FALSE(PostThreadMessageW(tid, WM_USER, 0, 0));
}

namespace {
// Runs from the exit list, after main returned: what a singleton's destructor may do.
void useTheQueueAfterMain() {
    const DWORD ui = GetCurrentThreadId();
    bool ok = SetTimer(nullptr, 0, 10, nullptr) != 0;
    ok = KillTimer(nullptr, 777) == FALSE && ok;  // no such timer: refused, nothing touched
    std::thread worker([&] { ok = PostThreadMessageW(ui, WM_APP + 7, 5, 0) == TRUE && ok; });
    worker.join();
    MSG m;
    ok = PeekMessageW(&m, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE) && m.wParam == 5 && ok;
    // Left for nobody: it stays queued, unrun.
    ok = PostThreadMessageW(ui, WM_APP + 8, 0, 0) == TRUE && ok;
    std::fprintf(stderr, "after-main=%s\n", ok ? "ok" : "broken");
}

void exitWithTheQueueInUse() {
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the main thread has a queue
    std::atexit(useTheQueueAfterMain);
    std::exit(0);  // thread-local objects of the main thread go before the exit list runs
}
}  // namespace

// The main thread's queue outlives main: the exit list still uses it (and, under the
// sanitizers, any use of a freed queue fails the child).
TEST(LoopDeathTest, MainThreadQueueServesTheExitList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithTheQueueInUse(), ::testing::ExitedWithCode(0), "after-main=ok\n");
}

// Another thread's queue closes when the thread ends (dropping what it still held): later
// posts fail.
TEST_F(LoopTest, EndedThreadsQueueIsClosed) {
    DWORD tid = 0;
    std::thread owner([&] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        tid = GetCurrentThreadId();
        EXPECT_TRUE(PostThreadMessageW(tid, WM_USER, 0, 0));  // left unretrieved
    });
    owner.join();
    EXPECT_FALSE(PostThreadMessageW(tid, WM_USER, 0, 0));
}

TEST_F(LoopTest, PostsFromSeveralThreadsKeepEachSendersOrder) {
    const DWORD ui = GetCurrentThreadId();
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // make the queue
    const int kThreads = 4, kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostThreadMessageW(ui, WM_APP + t, i, 0));
        });
    for (auto& t : threads) t.join();

    std::vector<int> next(kThreads, 0);
    auto all = drainAll();
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    for (const MSG& msg : all) {
        int t = static_cast<int>(msg.message - WM_APP);
        EXPECT_TRUE(t >= 0 && t < kThreads) << "message " << msg.message;
        if (t < 0 || t >= kThreads) continue;
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next[t])) << "sender " << t;
        next[t] = static_cast<int>(msg.wParam) + 1;
        EXPECT_EQ(msg.hwnd, nullptr);
    }
}

TEST_F(LoopTest, PeekWithoutRemoveLeavesTheMessageAndFiltersByRange) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 11, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 1, 22, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP + 10, PM_REMOVE));
    EXPECT_EQ(m.wParam, 22u);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 11u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(LoopTest, BlockingGetMessageIsWokenByAPostFromAnotherThread) {
    MessageLoopClock::useRealTime();
    const DWORD ui = GetCurrentThreadId();
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    std::thread poster([ui] {
        waitUntilBlocked(ui);
        PostThreadMessageW(ui, WM_APP + 5, 42, 7);
    });
    // EXPECT, not ASSERT: the poster must be joined whatever GetMessageW says.
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 5));
    EXPECT_EQ(m.wParam, 42u);
    EXPECT_EQ(m.lParam, 7);
}

TEST_F(LoopTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 1, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // retrieved once only
}

TEST_F(LoopTest, RunMessageLoopReturnsTheExitCode) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    PostQuitMessage(9);
    EXPECT_EQ(runMessageLoop(), 9);
}

namespace {
// A display source on a pipe: what another thread writes becomes input messages.
class PipeSource : public LoopEventSource {
public:
    PipeSource() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        readFd = fds[0];
        writeFd = fds[1];
    }
    ~PipeSource() override {
        close(readFd);
        close(writeFd);
    }
    int waitFd() const override { return readFd; }
    bool eventsOnlyOnDescriptor() const override { return onlyOnDescriptor; }
    void pump() override {
        ++pumps;
        unsigned char c;
        while (read(readFd, &c, 1) == 1) postInputMessage(MSG{nullptr, WM_APP + 100, c, 0, 0, {0, 0}});
    }
    int readFd, writeFd;
    int pumps = 0;
    bool onlyOnDescriptor = false;
};
}  // namespace

TEST_F(LoopTest, DisplaySourceWakesTheLoopAndFeedsInputAfterPostedMessages) {
    MessageLoopClock::useRealTime();
    PipeSource src;
    addLoopEventSource(&src);
    const DWORD ui = GetCurrentThreadId();
    std::thread writer([&] {
        waitUntilBlocked(ui);
        char c = 'x';
        ASSERT_EQ(write(src.writeFd, &c, 1), 1);
    });
    MSG m;
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    writer.join();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 100));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('x'));

    // Input waits behind posted messages, even when it arrived first.
    char c = 'y';
    ASSERT_EQ(write(src.writeFd, &c, 1), 1);
    PostThreadMessageW(ui, WM_USER, 0, 0);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('y'));
    removeLoopEventSource(&src);
}

// A source whose events only wait on its descriptor is not pumped on the retrievals that
// follow a wait which found the descriptor idle (each pump would be a system call that finds
// nothing); what arrives meanwhile is read at the next wait, behind the posted messages.
TEST_F(LoopTest, SourceWithEventsOnlyOnItsDescriptorIsPumpedWhenReadable) {
    MessageLoopClock::useRealTime();
    PipeSource src;
    src.onlyOnDescriptor = true;
    addLoopEventSource(&src);
    const DWORD ui = GetCurrentThreadId();
    MSG m;
    // The retrievals right after a wait count; a machine that stalls the test for the whole
    // moment the readiness holds gets another try.
    bool skippedPumps = false;
    for (int attempt = 0; attempt < 5 && !skippedPumps; ++attempt) {
        // The wait ends after the post: its readiness is younger than `posted`.
        std::chrono::steady_clock::time_point posted;
        std::thread poster([&] {
            waitUntilBlocked(ui);
            posted = std::chrono::steady_clock::now();
            PostThreadMessageW(ui, WM_USER, 0, 0);
        });
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
        poster.join();
        ASSERT_EQ(m.message, static_cast<UINT>(WM_USER));
        const int before = src.pumps;
        for (int i = 0; i < 3; ++i) PostThreadMessageW(ui, WM_USER + 1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
            EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
        }
        if (std::chrono::steady_clock::now() - posted < std::chrono::milliseconds(9)) {
            EXPECT_EQ(src.pumps, before) << "pumped although its descriptor was idle at the wait";
            skippedPumps = true;
        }
    }
    EXPECT_TRUE(skippedPumps) << "the machine never let three retrievals follow a wait within 9 ms";

    // A byte that arrives while the loop is busy is not lost: the next wait finds it.
    char c = 'z';
    ASSERT_EQ(write(src.writeFd, &c, 1), 1);
    PostThreadMessageW(ui, WM_USER + 2, 0, 0);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 100));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('z'));
    removeLoopEventSource(&src);
}

namespace {
// A source that reads ahead: its events may sit in its own buffer while the descriptor is idle.
class ReadAheadSource : public PipeSource {
public:
    ReadAheadSource() { onlyOnDescriptor = true; }
    bool holdsEvents() override { return !buffered.empty(); }
    void pump() override {
        PipeSource::pump();
        for (unsigned char c : buffered) postInputMessage(MSG{nullptr, WM_APP + 100, c, 0, 0, {0, 0}});
        buffered.clear();
    }
    std::string buffered;
};
}  // namespace

// Events a source read ahead (while the thread handled a message) do not wake the wait: the
// loop asks before it blocks, and does not block while the source holds some.
TEST_F(LoopTest, SourceHoldingEventsReadAheadKeepsTheLoopFromBlocking) {
    MessageLoopClock::useRealTime();
    ReadAheadSource src;
    addLoopEventSource(&src);
    const DWORD ui = GetCurrentThreadId();
    MSG m;
    // What counts is a retrieval a moment after a wait that found the descriptor idle; a
    // machine that stalls the test longer than that moment gets another try.
    bool tried = false;
    for (int attempt = 0; attempt < 5 && !tried; ++attempt) {
        std::thread poster([&] {
            waitUntilBlocked(ui);
            PostThreadMessageW(ui, WM_USER, 0, 0);
        });
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
        const auto woke = std::chrono::steady_clock::now();
        ASSERT_EQ(m.message, static_cast<UINT>(WM_USER));
        src.buffered = "q";  // read ahead while the message was handled
        if (std::chrono::steady_clock::now() - woke > std::chrono::milliseconds(2)) {
            src.buffered.clear();
            poster.join();
            continue;
        }
        tried = true;
        // Should the loop block anyway, a post two seconds later ends the wait.
        std::thread fallback([ui] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            PostThreadMessageW(ui, WM_USER + 3, 0, 0);
        });
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 100)) << "the loop blocked on events it held";
        EXPECT_EQ(m.wParam, static_cast<WPARAM>('q'));
        poster.join();
        fallback.join();
        while (m.message != WM_USER + 3) ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    }
    EXPECT_TRUE(tried) << "the machine never let a retrieval follow a wait within 2 ms";
    removeLoopEventSource(&src);
}
