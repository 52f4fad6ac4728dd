#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/Handler.h"
#include "platform/win32/win32.h"
#include "tests/core/LoopTestSupport.h"
#include "tests/support/JoiningThread.h"

using Velmor::OS::Exception;
using Velmor::OS::Handler;

namespace {

class HandlerTest : public CoreLoopTest {
protected:
    std::vector<std::string> ran;
    std::function<void()> record(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(HandlerTest, PostsFromAWorkerRunInOrderOnTheHandlersThread) {
    Handler h;
    const DWORD ui = GetCurrentThreadId();
    std::vector<DWORD> threads;
    std::thread worker([&] {
        h.post([&] {
            ran.push_back("A");
            threads.push_back(GetCurrentThreadId());
        });
        h.post([&] {
            ran.push_back("B");
            threads.push_back(GetCurrentThreadId());
        });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before the loop retrieves it
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(threads, (std::vector<DWORD>{ui, ui}));
}

// Several threads post at once: every call runs exactly once, and each thread's calls run
// in the order that thread posted them.
TEST_F(HandlerTest, ConcurrentPostersKeepTheirOwnOrder) {
    Handler h;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<Velmor::Testing::JoiningThread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) h.post([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
        });
    }
    // Drain while they post, as the UI thread would.
    for (int rounds = 0; rounds < 50; ++rounds) runUntilIdle();
    for (auto& p : posters) p.join();
    runUntilIdle();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(testing::Message() << "poster " << t);
        const std::vector<int>& got = seen[static_cast<size_t>(t)];
        EXPECT_EQ(got.size(), static_cast<size_t>(kPerThread));
        if (got.size() != static_cast<size_t>(kPerThread)) continue;
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], i);
    }
}

TEST_F(HandlerTest, CallbackPostingToItsOwnHandlerRunsTheNewOneLater) {
    Handler h;
    h.post([&] {
        ran.push_back("outer-begin");
        h.post(record("inner"));
        ran.push_back("outer-end");
    });
    h.post(record("second"));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer-begin", "outer-end", "second", "inner"}));
}

TEST_F(HandlerTest, PostsOfSeveralHandlersInterleaveInPostingOrder) {
    Handler a, b;
    a.post(record("a1"));
    b.post(record("b1"));
    a.post(record("a2"));
    b.post(record("b2"));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST_F(HandlerTest, DelayedCallRunsWhenItsTimeHasCome) {
    Handler h;
    h.postDelayed(record("late"), 100);
    h.post(record("now"));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    advance(99);
    EXPECT_EQ(ran.size(), 1u);
    advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "late"}));
    advance(1000);
    EXPECT_EQ(ran.size(), 2u);  // a delayed call fires once
}

TEST_F(HandlerTest, ZeroDelayStillWaitsForWhatWasPostedBefore) {
    Handler h;
    h.post(record("posted"));
    h.postDelayed(record("delayed0"), 0);
    h.post(record("posted-after"));
    advance(10);  // the shortest timer the loop knows
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "posted-after", "delayed0"}));
}

TEST_F(HandlerTest, DelayedCallsTakeTheirPlaceInPostingOrderWhenTheyFire) {
    Handler h;
    h.postDelayed(record("d200"), 200);
    h.postDelayed(record("d100"), 100);
    advance(150);
    h.post(record("p"));
    advance(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"d100", "p", "d200"}));
}

// removeCallbacks drops a delayed call before its timer; the message is freed when the
// timer fires (what it captured is released then).
TEST_F(HandlerTest, RemoveCallbacksCancelsADelayedCall) {
    Handler h;
    auto token = std::make_shared<int>(0);
    h.postDelayed([this, token] { ran.push_back("delayed"); }, 100);
    EXPECT_EQ(token.use_count(), 2);
    h.removeCallbacks();
    advance(100);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(HandlerTest, RemoveCallbacksTouchesOnlyItsOwnHandler) {
    Handler h, other;
    h.post(record("h1"));
    other.post(record("other"));
    h.post(record("h2"));
    h.postDelayed(record("h-delayed"), 50);
    other.postDelayed(record("other-delayed"), 50);
    h.removeCallbacks();
    advance(50);
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "other-delayed"}));
    // The handler stays usable afterwards.
    h.post(record("h3"));
    runUntilIdle();
    EXPECT_EQ(ran.back(), "h3");
}

TEST_F(HandlerTest, CallbackCancellingItsOwnHandlerStillCompletes) {
    Handler h;
    h.post([&] {
        ran.push_back("first-begin");
        h.removeCallbacks();
        ran.push_back("first-end");
    });
    h.post(record("second"));
    h.postDelayed(record("delayed"), 20);
    advance(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"first-begin", "first-end"}));
}

// A modal loop (a message box, a menu) retrieves messages on its own; the hook runs the
// handler's calls there too.
TEST_F(HandlerTest, CallsRunInsideANestedLoop) {
    Handler h;
    h.post([&] {
        ran.push_back("modal-begin");
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        ran.push_back("modal-end");
    });
    h.post(record("during-modal"));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"modal-begin", "during-modal", "modal-end"}));
}

// Only the first handler installs the hook: with a second hook every call would be
// dispatched twice and the second dispatch would find the queue out of step.
TEST_F(HandlerTest, ManyHandlersRunEachCallOnce) {
    std::vector<std::unique_ptr<Handler>> handlers;
    for (int i = 0; i < 5; ++i) handlers.push_back(std::make_unique<Handler>());
    int calls = 0;
    for (auto& h : handlers) h->post([&] { ++calls; });
    runUntilIdle();
    EXPECT_EQ(calls, 5);
}

TEST_F(HandlerTest, DestroyedHandlerDropsPendingCallsWithoutTouchingIt) {
    auto token = std::make_shared<int>(0);
    auto h = std::make_unique<Handler>();
    h->post([this, token] { ran.push_back("queued"); });
    h->postDelayed([this, token] { ran.push_back("delayed"); }, 30);
    std::thread worker([&] { h->post([this, token] { ran.push_back("from-worker"); }); });
    worker.join();
    Handler survivor;
    survivor.post(record("survivor"));
    h.reset();  // ASan reports any later touch of the freed handler
    advance(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"survivor"}));
    EXPECT_EQ(token.use_count(), 1);  // every dropped message was freed
}

TEST_F(HandlerTest, HandlerMadeOnAnotherThreadIsRefused) {
    Handler first;  // makes sure the test thread is the handlers' thread
    bool threw = false;
    std::thread other([&] {
        try {
            Handler h;
        } catch (const Exception&) {
            threw = true;
        }
    });
    other.join();
    EXPECT_TRUE(threw);
}

// A throwing call is not caught by the queue; the loop's dispatch boundary sees it (tests
// run in strict mode, so it reaches the caller), and the next call still runs in order.
TEST_F(HandlerTest, ThrowingCallDoesNotJamTheQueue) {
    Handler h;
    auto token = std::make_shared<int>(0);
    h.post([token]() { throw std::runtime_error("call failed"); });
    h.post(record("next"));
    EXPECT_THROW(runUntilIdle(), std::runtime_error);
    EXPECT_EQ(token.use_count(), 1);  // the failed message was freed
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"next"}));
}

// A subclass that receives messages without a callback through handleMessage.
TEST_F(HandlerTest, HandleMessageIsTheDefaultNoOp) {
    struct Counting : Handler {
        int handled = 0;
        void handleMessage(Velmor::OS::Message*) override { ++handled; }
    } h;
    h.post(record("cb"));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"cb"}));
    EXPECT_EQ(h.handled, 0);  // a call with a callback never reaches handleMessage
}

#ifndef NDEBUG
// post() is for every thread; delayed posts and cancelling work on the UI thread's timers,
// which take no lock: a debug build stops at such a call from another thread.
TEST(HandlerDeathTest, DelayedPostsAndCancelsFromAnotherThreadStopADebugBuild) {
    Handler h;
    EXPECT_DEATH(std::thread([&] { h.postDelayed([] {}, 10); }).join(),
                 "postDelayed called on thread [0-9]+, not on the UI thread");
    EXPECT_DEATH(std::thread([&] { h.removeCallbacks(); }).join(), "removeCallbacks called on thread");
}
#endif

}  // namespace
