#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/AbstractAsyncTask.h"
#include "core/Exception.h"
#include "core/ExitRegistry.h"
#include "core/Integer.h"
#include "core/Singleton.h"
#include "core/StaticExecutors.h"
#include "core/StaticHandlers.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "tests/core/LoopTestSupport.h"

using namespace Velmor::OS;

namespace {

// Holds submitted jobs until the test runs them, each on a thread of its own that is joined
// before the call returns: when it returns the result has been posted.
class ManualExecutor : public Executor {
public:
    using Executor::execute;
    void execute(Job job, JobKind) override { jobs.push_back(std::move(job)); }
    void shutdown() override {}
    void runJob(size_t i) { std::thread(jobs.at(i)).join(); }
    std::vector<Job> jobs;
};

struct Journal {
    std::vector<std::string> events;
    DWORD backgroundThread = 0;
    DWORD postThread = 0;
};

class EchoJob : public AbstractAsyncTask<int, int, std::shared_ptr<Object>> {
public:
    EchoJob(Executor& ex, Journal& j, std::string name, bool* deleted = nullptr)
        : AbstractAsyncTask(ex), j_(j), name_(std::move(name)), deleted_(deleted) {}
    ~EchoJob() override {
        j_.events.push_back(name_ + ":deleted");
        if (deleted_) *deleted_ = true;
    }
    std::shared_ptr<Object> result;

protected:
    std::shared_ptr<Object> doInBackground(const int& p) override {
        j_.backgroundThread = GetCurrentThreadId();
        result = std::make_shared<Integer>(p);
        return result;
    }
    void onPreExecute() override { j_.events.push_back(name_ + ":pre"); }
    void onPostExecute(const std::shared_ptr<Object>& r) override {
        j_.postThread = GetCurrentThreadId();
        j_.events.push_back(name_ + ":post:" + std::to_string(valueOf(r)));
        EXPECT_EQ(getStatus(), RUNNING);  // still alive and running inside the delivery
    }
    void onCancelled(const std::shared_ptr<Object>& r) override {
        j_.events.push_back(name_ + ":cancelled:" + std::to_string(valueOf(r)));
    }

private:
    static int valueOf(const std::shared_ptr<Object>& r) {
        if (!r || !r->isInstanceOf(Integer::classId)) return -1;
        return std::static_pointer_cast<Integer>(r)->value;
    }
    Journal& j_;
    std::string name_;
    bool* deleted_;
};

// Notes the thread that destroys it.
struct DestroyedOn {
    explicit DestroyedOn(DWORD* where) : where(where) {}
    ~DestroyedOn() { *where = GetCurrentThreadId(); }
    DWORD* where;
};

class HoldingJob : public AbstractAsyncTask<std::shared_ptr<DestroyedOn>, int, int> {
public:
    explicit HoldingJob(Executor& ex) : AbstractAsyncTask(ex) {}

protected:
    int doInBackground(const std::shared_ptr<DestroyedOn>&) override { return 1; }
    void onPostExecute(const int&) override {}
};

using AsyncTaskTest = CoreLoopTest;

TEST_F(AsyncTaskTest, ResultReachesTheUiThreadAndTheJobDeletesItself) {
    ManualExecutor ex;
    Journal j;
    bool deleted = false;
    auto* job = new EchoJob(ex, j, "A", &deleted);
    EXPECT_EQ(job->getStatus(), AsyncTask::PENDING);
    job->execute(7);
    EXPECT_EQ(job->getStatus(), AsyncTask::RUNNING);
    EXPECT_EQ(j.events, (std::vector<std::string>{"A:pre"}));  // on the calling thread, at once
    ASSERT_EQ(ex.jobs.size(), 1u);
    ex.runJob(0);
    EXPECT_FALSE(deleted);
    runUntilIdle();
    EXPECT_EQ(j.events, (std::vector<std::string>{"A:pre", "A:post:7", "A:deleted"}));
    EXPECT_TRUE(deleted);
    EXPECT_NE(j.backgroundThread, GetCurrentThreadId());
    EXPECT_EQ(j.postThread, GetCurrentThreadId());
}

// Parameters may hold model objects (an account and its handler) that only the UI thread may
// destroy: the worker hands them back with the result instead of letting them go itself,
// also when nothing else holds them any more.
TEST_F(AsyncTaskTest, ParametersAreLetGoOnTheUiThread) {
    ManualExecutor ex;
    DWORD destroyedOn = 0;
    (new HoldingJob(ex))->execute(std::make_shared<DestroyedOn>(&destroyedOn));
    ASSERT_EQ(ex.jobs.size(), 1u);
    std::thread(std::move(ex.jobs[0])).join();  // the job itself ends on the worker
    EXPECT_EQ(destroyedOn, 0u) << "let go by the worker";
    runUntilIdle();
    EXPECT_EQ(destroyedOn, GetCurrentThreadId());
}

TEST_F(AsyncTaskTest, SecondExecuteThrowsAndTheJobRunsOnce) {
    ManualExecutor ex;
    Journal j;
    auto* job = new EchoJob(ex, j, "A");
    job->execute(1);
    EXPECT_THROW(job->execute(2), Exception);
    ASSERT_EQ(ex.jobs.size(), 1u);
    ex.runJob(0);
    runUntilIdle();
    EXPECT_EQ(j.events, (std::vector<std::string>{"A:pre", "A:post:1", "A:deleted"}));
}

// Cancelled before or after execute: the background step still runs, and its result goes
// to onCancelled instead of onPostExecute; the job is deleted afterwards either way.
TEST_F(AsyncTaskTest, CancelledJobDeliversToOnCancelled) {
    for (bool beforeExecute : {true, false}) {
        SCOPED_TRACE(beforeExecute ? "cancel before execute" : "cancel after execute");
        ManualExecutor ex;
        Journal j;
        bool deleted = false;
        auto* job = new EchoJob(ex, j, "A", &deleted);
        if (beforeExecute) job->cancel();
        job->execute(5);
        if (!beforeExecute) job->cancel();
        ex.runJob(0);
        runUntilIdle();
        EXPECT_EQ(j.events, (std::vector<std::string>{"A:pre", "A:cancelled:5", "A:deleted"}));
        EXPECT_NE(j.backgroundThread, 0u);
        EXPECT_TRUE(deleted);
    }
}

TEST_F(AsyncTaskTest, ResultsAreFinishedInTheOrderTheyWerePosted) {
    ManualExecutor ex;
    Journal j;
    (new EchoJob(ex, j, "A"))->execute(1);
    (new EchoJob(ex, j, "B"))->execute(2);
    ex.runJob(1);  // B's worker posts first
    ex.runJob(0);
    runUntilIdle();
    EXPECT_EQ(j.events, (std::vector<std::string>{"A:pre", "B:pre", "B:post:2", "B:deleted",
                                                  "A:post:1", "A:deleted"}));
}

TEST_F(AsyncTaskTest, JobNeverExecutedBelongsToItsCreator) {
    ManualExecutor ex;
    Journal j;
    bool deleted = false;
    {
        std::unique_ptr<EchoJob> job(new EchoJob(ex, j, "A", &deleted));
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(ex.jobs.empty());
}

class SaveLikeJob : public AbstractAsyncTask<int, int, int> {
public:
    int doInBackground(const int& p) override { return p; }
    void onPostExecute(const int&) override {}
};
class RequestLikeJob : public AbstractAsyncTask<int, int, std::shared_ptr<Object>> {
public:
    explicit RequestLikeJob(DWORD* worker) : worker_(worker) {}
    std::shared_ptr<Object> doInBackground(const int&) override {
        *worker_ = GetCurrentThreadId();
        return std::make_shared<Exception>();  // failures travel as results
    }
    void onPostExecute(const std::shared_ptr<Object>& r) override {
        delivered = r && r->isInstanceOf(Exception::classId);
    }
    static inline bool delivered = false;

private:
    DWORD* worker_;
};

TEST_F(AsyncTaskTest, DefaultExecutorsAreTheStaticOnes) {
    std::unique_ptr<SaveLikeJob> save(new SaveLikeJob());
    EXPECT_EQ(&save->getExecutor(), static_cast<Executor*>(&getSerialExecutor()));
    DWORD worker = 0;
    std::unique_ptr<RequestLikeJob> request(new RequestLikeJob(&worker));
    EXPECT_EQ(&request->getExecutor(), static_cast<Executor*>(&getSharedPool()));
}

// End to end on the shared pool: wait (without sleeping) until the worker has posted, then
// let the loop deliver.
TEST_F(AsyncTaskTest, RunsOnTheSharedPoolEndToEnd) {
    DWORD worker = 0;
    RequestLikeJob::delivered = false;
    (new RequestLikeJob(&worker))->execute(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!RequestLikeJob::delivered) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no result from the pool";
        std::this_thread::yield();
        runUntilIdle();
    }
    EXPECT_NE(worker, GetCurrentThreadId());
}

TEST(StaticHandlersTest, MadeOnTheMainThreadBeforeTheTests) {
    // Every static handler accepts posts at once, and they run on this (the main) thread.
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    std::vector<DWORD> threads;
    for (Handler* h : {&getResultsHandler(), &getTaskRemovalHandler(), &getPushDataHandler(),
                       &getPushEventHandler()})
        h->post([&] { threads.push_back(GetCurrentThreadId()); });
    Velmor::Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(threads, std::vector<DWORD>(4, GetCurrentThreadId()));
    EXPECT_EQ(getSharedPool().getCoreSize(), 10);
    EXPECT_EQ(getSharedPool().getMaxSize(), 20);
    EXPECT_EQ(getSerialExecutor().getMaxSize(), 1);
}

// At exit the singletons are destroyed while the pool threads still exist. A job running
// then must finish before any singleton dies, and jobs submitted later must never run: a
// job touching a destroyed model would be a use after free under AddressSanitizer.
struct Book : Object, Velmor::OS::Singleton<Book> {
    std::vector<int> levels = std::vector<int>(1000, 1);
};

void exitWhileAJobRuns() {
    Book* book = Book::getInstance();
    std::atomic<bool> started{false};
    std::atomic<long> sum{0};
    getSharedPool().execute([&started, &sum, book] {
        started = true;
        long s = 0;
        for (int round = 0; round < 2000; ++round)
            for (int v : book->levels) s += v;
        sum = s;
    });
    while (!started) std::this_thread::yield();
    runExitCallbacks();
    if (sum.load() != 2000L * 1000) std::_Exit(3);  // destroyed before the job ended
    // Submitted after the registry ran: must be dropped, not run against the dead book.
    getSharedPool().execute([book] { book->levels[0] = 2; });
    getSerialExecutor().execute([book] { book->levels[1] = 2; });
    std::exit(0);  // static destructors join the pools
}

TEST(StaticExecutorsExit, NoJobRunsAgainstADestroyedSingleton) {
    EXPECT_EXIT(exitWhileAJobRuns(), ::testing::ExitedWithCode(0), "");
}

// When main returns, calls still queued for the UI thread can never run: not the callback of
// a handler, not the delivery of a job's result, not a post a worker makes afterwards. They
// must not be destroyed either (their destructors would run in the middle of the teardown,
// some on a worker), and they must not be lost: AddressSanitizer's leak check at the end of
// the child turns anything unreachable into a failing exit.
std::string* exitEvents = nullptr;
struct Witness {
    explicit Witness(std::string n) : name(std::move(n)) {}
    ~Witness() { *exitEvents += "destroyed:" + name + ";"; }
    std::string name;
};

class UndeliveredJob : public AbstractAsyncTask<int, int, std::shared_ptr<Object>> {
public:
    explicit UndeliveredJob(Executor& ex) : AbstractAsyncTask(ex) {}
    ~UndeliveredJob() override { *exitEvents += "destroyed:job;"; }

protected:
    std::shared_ptr<Object> doInBackground(const int&) override { return std::make_shared<Integer>(1); }
    void onPostExecute(const std::shared_ptr<Object>&) override { *exitEvents += "ran:job;"; }
};

void postAfterTheLoopHasGone() {
    // Runs from the exit list, after the UI thread's queue closed.
    std::thread([] {
        auto late = std::make_shared<Witness>("late");
        getResultsHandler().post([late] { *exitEvents += "ran:late;"; });
    }).join();
    std::fprintf(stderr, "events=%s\n", exitEvents->c_str());
}

void exitWithCallsInFlight() {
    exitEvents = new std::string;
    std::atexit(postAfterTheLoopHasGone);
    auto queued = std::make_shared<Witness>("queued");
    getResultsHandler().post([queued] { *exitEvents += "ran:queued;"; });
    getPushDataHandler().postDelayed([queued] { *exitEvents += "ran:delayed;"; }, 100);
    queued.reset();
    static ManualExecutor ex;
    (new UndeliveredJob(ex))->execute(0);
    ex.runJob(0);  // its result now waits in the UI thread's queue
    std::exit(0);
}

TEST(StaticHandlersExit, CallsThatCanNeverRunAreKeptNotDestroyedNorLeaked) {
    EXPECT_EXIT(exitWithCallsInFlight(), ::testing::ExitedWithCode(0), "events=\n");
}

}  // namespace
