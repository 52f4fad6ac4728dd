#include <atomic>
#include <chrono>
#include <memory>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/ProcessStop.h"
#include "core/SerialExecutor.h"
#include "core/ThreadPoolExecutor.h"
#include "tests/support/ChildChecks.h"

using Velmor::OS::Exception;
using Velmor::OS::JobKind;
using Velmor::OS::SerialExecutor;
using Velmor::OS::ThreadPoolExecutor;

namespace {

// A gate that jobs wait at until the test opens it, and a count of jobs that reached it.
class Gate {
public:
    void arriveAndWait() {
        std::unique_lock<std::mutex> g(m_);
        ++arrived_;
        cv_.notify_all();
        cv_.wait(g, [this] { return open_; });
    }
    void waitForArrivals(int n) {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [&] { return arrived_ >= n; });
    }
    void open() {
        std::lock_guard<std::mutex> g(m_);
        open_ = true;
        cv_.notify_all();
    }
    int arrived() {
        std::lock_guard<std::mutex> g(m_);
        return arrived_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int arrived_ = 0;
    bool open_ = false;
};

// Counts finished jobs and lets the test wait for a number of them.
class Countdown {
public:
    void done() {
        std::lock_guard<std::mutex> g(m_);
        ++count_;
        cv_.notify_all();
    }
    void waitFor(int n) {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [&] { return count_ >= n; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int count_ = 0;
};

TEST(ThreadPoolExecutorTest, ConstructorChecksSizes) {
    struct Case {
        int core, max;
        bool ok;
    };
    const Case cases[] = {{0, 1, false}, {3, 2, false}, {-1, 5, false}, {0, 0, false},
                          {1, 1, true},  {10, 20, true}, {2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "core " << c.core << " max " << c.max);
        if (c.ok) {
            ThreadPoolExecutor pool(c.core, c.max);
            EXPECT_EQ(pool.getPoolSize(), c.core);  // the core starts at once
            EXPECT_EQ(pool.getCoreSize(), c.core);
            EXPECT_EQ(pool.getMaxSize(), c.max);
        } else {
            EXPECT_THROW(ThreadPoolExecutor(c.core, c.max), Exception);
        }
    }
}

// The pool grows by one thread per submission that finds more than `core` jobs waiting,
// never beyond the maximum, and never before that.
TEST(ThreadPoolExecutorTest, GrowsOnePerSubmissionPastCoreUpToMax) {
    ThreadPoolExecutor pool(10, 20);
    Gate gate;
    Countdown finished;
    int submitted = 0;
    auto submit = [&] {
        ++submitted;
        pool.execute([&] {
            gate.arriveAndWait();
            finished.done();
        });
    };

    for (int i = 0; i < 10; ++i) submit();
    gate.waitForArrivals(10);  // the first ten run at once
    EXPECT_EQ(pool.getQueueSize(), 0);

    for (int i = 0; i < 11; ++i) submit();  // 11th..21st wait; the 21st found 10 waiting
    EXPECT_EQ(pool.getQueueSize(), 11);
    EXPECT_EQ(pool.getPoolSize(), 10);

    submit();  // the 22nd finds 11 waiting
    EXPECT_EQ(pool.getPoolSize(), 11);

    // Each new thread takes one waiting job and blocks at the gate; wait for that so every
    // count below is exact.
    gate.waitForArrivals(11);
    for (int expected = 12; expected <= 20; ++expected) {
        // Refill the queue to more than ten before each growth step.
        while (pool.getQueueSize() <= 10) submit();
        submit();
        EXPECT_EQ(pool.getPoolSize(), expected);
        gate.waitForArrivals(expected);
    }
    for (int i = 0; i < 15; ++i) submit();
    EXPECT_EQ(pool.getPoolSize(), 20);  // the maximum holds

    gate.open();
    finished.waitFor(submitted);  // every queued job runs once the gate is open
    pool.shutdown();
    EXPECT_EQ(pool.getPoolSize(), 20);  // threads are never retired before shutdown
}

TEST(ThreadPoolExecutorTest, SerialExecutorRunsJobsInOrderOnOneThread) {
    SerialExecutor serial;
    EXPECT_EQ(serial.getPoolSize(), 1);
    std::vector<int> order;          // touched only by the one worker until it is joined
    std::set<std::thread::id> threads;
    Countdown finished;
    for (int i = 0; i < 200; ++i) {
        serial.execute([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            finished.done();
        });
    }
    finished.waitFor(200);
    serial.shutdown();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadPoolExecutorTest, JobsAfterShutdownNeverRun) {
    ThreadPoolExecutor pool(2, 4);
    pool.shutdown();  // idle workers: returns once every thread has ended
    EXPECT_TRUE(pool.isShutdown());
    bool ran = false;
    auto token = std::make_shared<int>(0);
    const int queuedBefore = pool.getQueueSize();  // wake-ups nobody needed may remain
    pool.execute([&ran, token] { ran = true; });
    EXPECT_EQ(pool.getQueueSize(), queuedBefore);  // dropped, not parked
    pool.shutdown();                    // a second call is harmless, and so is the destructor
    EXPECT_FALSE(ran);
    // Dropped without being destroyed: what a job captured is never released on the way
    // down (it is kept until the process ends).
    EXPECT_EQ(token.use_count(), 2);
}

// A worker busy when shutdown starts finishes that job and ends; the jobs queued behind it
// never run.
TEST(ThreadPoolExecutorTest, ShutdownLeavesJobsFurtherBackUnrun) {
    auto token = std::make_shared<int>(0);
    std::atomic<int> laterRuns{0};
    {
        ThreadPoolExecutor pool(1, 1);
        Gate gate;
        pool.execute([&] { gate.arriveAndWait(); });
        gate.waitForArrivals(1);
        pool.execute([&laterRuns, token] { ++laterRuns; });
        pool.execute([&laterRuns, token] { ++laterRuns; });

        std::thread stopper([&] { pool.shutdown(); });
        while (!pool.isShutdown()) std::this_thread::yield();
        gate.open();
        stopper.join();
    }
    EXPECT_EQ(laterRuns.load(), 0);
    EXPECT_EQ(token.use_count(), 3);  // both kept, unrun, past the pool's end
}

// At process exit the models that jobs use are destroyed while the pool's threads still
// exist: stopRunningJobs must wait for the running job and keep every later one from running.
TEST(ThreadPoolExecutorTest, StopRunningJobsWaitsForRunningJobsAndDropsTheRest) {
    ThreadPoolExecutor pool(2, 2);
    Gate gate;
    std::atomic<bool> firstDone{false};
    std::atomic<int> laterRuns{0};
    pool.execute([&] {
        gate.arriveAndWait();
        firstDone = true;
    });
    gate.waitForArrivals(1);

    bool firstDoneWhenStopped = false;
    std::thread stopper([&] {
        pool.stopRunningJobs();
        firstDoneWhenStopped = firstDone.load();
    });
    gate.open();
    stopper.join();
    EXPECT_TRUE(firstDoneWhenStopped);

    auto token = std::make_shared<int>(0);
    for (int i = 0; i < 5; ++i) pool.execute([&laterRuns, token] { ++laterRuns; });
    pool.shutdown();
    EXPECT_EQ(laterRuns.load(), 0);
    EXPECT_EQ(token.use_count(), 6);  // taken by the workers, dropped, kept
}

}  // namespace

// At process exit a store write is awaited to its end, while a network job is told to stop
// (the process stop wakes it) and, should it ignore that, held up for only a short while.
// The stop is process-wide, so this runs in a child process of its own.
void stopWithAStoreWriteAndNetworkJobs() {
    Velmor::Testing::ChildChecks checks;
    ThreadPoolExecutor pool(3, 3);
    Gate write, listening, deaf;
    std::atomic<bool> written{false}, woken{false}, stopped{false};
    std::atomic<int> left{-1};
    Velmor::OS::addProcessStopWaker([&] {
        woken = true;
        listening.open();
    });
    pool.execute([&] { listening.arriveAndWait(); }, JobKind::Network);
    pool.execute([&] { deaf.arriveAndWait(); }, JobKind::Network);  // never looks at the stop
    pool.execute(
        [&] {
            write.arriveAndWait();
            written = true;
        },
        JobKind::Finish);
    listening.waitForArrivals(1);
    deaf.waitForArrivals(1);
    write.waitForArrivals(1);

    std::promise<void> stopReturned;
    std::future<void> stopEnded = stopReturned.get_future();
    std::thread stopper([&] {
        left = pool.stopRunningJobs();
        stopped = true;
        stopReturned.set_value();
    });
    // The 30 s only keep a stop that wakes nothing from hanging the test.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !woken && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    checks.expect(woken, "the stop woke no network job");
    if (!woken) listening.open();
    checks.expect(Velmor::OS::processStopRequested(), "the stop was not requested");
    checks.expect(!stopped, "the stop did not wait for the store write");
    write.open();
    // The deaf job is still inside while the stop returns: it was let go at its bound, not
    // awaited. The 30 s only keep a stop that waits for it from hanging the test.
    const bool returned = stopEnded.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    checks.expect(returned, "a network job that ignores the stop held the exit up");
    checks.expect(!returned || written, "the stop returned before the store write finished");
    checks.expect(!returned || left >= 1, "the deaf job left running was not counted: " + std::to_string(left));
    deaf.open();
    stopper.join();
    deaf.open();
    pool.shutdown();
    checks.doneAbruptly();
}

TEST(ThreadPoolExecutorTest, AtExitStoreWritesAreAwaitedAndNetworkJobsToldToStop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopWithAStoreWriteAndNetworkJobs(), ::testing::ExitedWithCode(0), "checks: all passed");
}
