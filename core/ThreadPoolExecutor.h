#pragma once
// A pool of worker threads that share one job queue. The core threads start with the pool;
// when jobs pile up past the core size, one more thread is added per submission, up to the
// maximum. Threads are never retired before shutdown.
//
// Threading: execute() may be called from any thread. Lock order: workersLock_, then the
// queue's lock (execute reads the queue size while holding workersLock_); workers take only
// the queue's lock and activeLock_. shutdown() and stopRunningJobs() must not be called from
// one of the pool's own workers (they wait for the workers).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/BlockingQueue.h"
#include "core/Executor.h"

namespace Velmor {
namespace OS {

class ThreadPoolExecutor : public Executor {
public:
    // Throws Exception unless 1 <= coreSize <= maxSize. Starts the core threads at once.
    ThreadPoolExecutor(int coreSize, int maxSize);
    ~ThreadPoolExecutor() override;

    ThreadPoolExecutor(const ThreadPoolExecutor&) = delete;
    ThreadPoolExecutor& operator=(const ThreadPoolExecutor&) = delete;

    using Executor::execute;
    // Queues the job. A pool that is shut down drops it silently (it never runs).
    void execute(Job job, JobKind kind) override;
    // Stops the pool: every worker ends after the job it runs and at most one more taken
    // from the front of the queue; jobs further back never run. Waits for every worker.
    // Calling it again does nothing more.
    void shutdown() override;
    // A job that never runs is not destroyed either: it is kept until the process ends
    // (keepUntilExit). Pools stop at exit, while the program is torn down, and a job's
    // captures (a request that owns itself, shared models) must not be destroyed on a worker
    // then.

    // For process exit: from now on the workers drop every job they take instead of running
    // it. Running jobs of kind Finish are awaited to their end; running network jobs are told
    // to stop (requestProcessStop) and awaited at most kNetworkStopWaitMs, so a hung exchange
    // never holds the exit up. The threads stay until shutdown(). Lets the exit code destroy
    // the models that jobs use without a worker still touching them: a network job touches
    // only its own request. Returns how many network jobs were still running at that bound
    // (left to end on their own): none, when every one heeded the stop.
    int stopRunningJobs();
    static constexpr int kNetworkStopWaitMs = 300;

    int getCoreSize() const { return coreSize_; }
    int getMaxSize() const { return maxSize_; }
    // Threads started so far.
    int getPoolSize();
    // Jobs waiting to be taken.
    int getQueueSize() { return queue_.size(); }
    bool isShutdown() const { return isShutdown_.load(std::memory_order_acquire); }

private:
    // How a network job is queued (its type tells the worker its kind).
    struct NetworkJob {
        Job inner;
        void operator()() const { inner(); }
    };

    void startWorker();  // workersLock_ held
    void workerLoop();
    void dropJob(Job job) const;

    // Written under workersLock_; workers read it without a lock.
    std::atomic<bool> isShutdown_{false};
    BlockingQueue queue_;
    std::mutex workersLock_;
    const int coreSize_;
    const int maxSize_;
    std::vector<std::thread> workers_;  // guarded by workersLock_ until shut down
    const Job noOpJob_;

    // Jobs that are running, and whether workers still run what they take.
    std::mutex activeLock_;
    std::condition_variable idle_;
    int activeJobs_ = 0;          // guarded by activeLock_
    int activeNetworkJobs_ = 0;   // guarded by activeLock_; counted in activeJobs_ too
    bool runningStopped_ = false;  // guarded by activeLock_
};

}  // namespace OS
}  // namespace Velmor
