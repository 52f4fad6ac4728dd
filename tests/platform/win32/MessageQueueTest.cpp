// Posting, retrieval order, blocking waits and the display source interface.

#include "LoopFixture.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageDisposal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Velmor::Platform;

namespace {

std::vector<MSG> drainAll() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
    return out;
}

// Waits until thread `tid` sleeps in the kernel, so a post really has to wake it. Reads the
// scheduler state; no sleeping.
void waitUntilBlocked(DWORD tid) {
    for (int i = 0; i < 5000000; ++i) {
        std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') return;
        std::this_thread::yield();
    }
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
std::vector<MSG>* g_disposed = nullptr;
void recordDisposed(const MSG& m) { g_disposed->push_back(m); }
}  // namespace

// A thread that ends with posted messages left hands each to the disposer of its id, in
// posting order, on that thread; ids without a disposer are dropped. Later posts fail.
TEST_F(LoopTest, EndingThreadHandsUnretrievedPostsToTheirDisposer) {
    const UINT kOwning = WM_APP + 40, kPlain = WM_APP + 41;
    std::vector<MSG> disposed;
    g_disposed = &disposed;
    setPostedMessageDisposer(kOwning, &recordDisposed);

    std::mutex lock;
    std::condition_variable cv;
    DWORD tid = 0;
    bool posted = false;
    std::thread owner([&] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // make the queue
        std::unique_lock<std::mutex> g(lock);
        tid = GetCurrentThreadId();
        cv.notify_all();
        cv.wait(g, [&] { return posted; });  // ends without retrieving anything
    });
    {
        std::unique_lock<std::mutex> g(lock);
        cv.wait(g, [&] { return tid != 0; });
        EXPECT_TRUE(PostThreadMessageW(tid, kOwning, 1, 101));
        EXPECT_TRUE(PostThreadMessageW(tid, kPlain, 2, 102));
        EXPECT_TRUE(PostThreadMessageW(tid, kOwning, 3, 103));
        posted = true;
        cv.notify_all();
    }
    owner.join();
    setPostedMessageDisposer(kOwning, nullptr);
    g_disposed = nullptr;

    ASSERT_EQ(disposed.size(), 2u);
    EXPECT_EQ(disposed[0].wParam, 1u);
    EXPECT_EQ(disposed[0].lParam, 101);
    EXPECT_EQ(disposed[1].wParam, 3u);
    EXPECT_EQ(disposed[1].lParam, 103);
    EXPECT_FALSE(PostThreadMessageW(tid, kOwning, 4, 104));  // the sender keeps it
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
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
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
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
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
    void pump() override {
        ++pumps;
        unsigned char c;
        while (read(readFd, &c, 1) == 1) postInputMessage(MSG{nullptr, WM_APP + 100, c, 0, 0, {0, 0}});
    }
    int readFd, writeFd;
    int pumps = 0;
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
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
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
