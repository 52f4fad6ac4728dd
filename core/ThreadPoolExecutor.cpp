#include "core/ThreadPoolExecutor.h"

#include <chrono>
#include <typeinfo>
#include <utility>

#include "core/Exception.h"
#include "core/ExitRegistry.h"
#include "core/ProcessStop.h"

namespace Velmor {
namespace OS {

ThreadPoolExecutor::ThreadPoolExecutor(int coreSize, int maxSize)
    : coreSize_(coreSize), maxSize_(maxSize), noOpJob_([] {}) {
    if (coreSize < 1 || coreSize > maxSize) throw Exception();
    std::lock_guard<std::mutex> guard(workersLock_);
    workers_.reserve(static_cast<size_t>(maxSize));
    for (int i = 0; i < coreSize; ++i) startWorker();
}

ThreadPoolExecutor::~ThreadPoolExecutor() {
    shutdown();
    // What is left behind the wake-ups never runs.
    for (Job& job : queue_.takeAll()) dropJob(std::move(job));
}

void ThreadPoolExecutor::dropJob(Job job) const {
    // The pool's own wake-ups carry nothing worth keeping.
    if (!job || job.target_type() == noOpJob_.target_type()) return;
    keepUntilExit(new Job(std::move(job)));
}

void ThreadPoolExecutor::startWorker() { workers_.emplace_back([this] { workerLoop(); }); }

void ThreadPoolExecutor::execute(Job job, JobKind kind) {
    // A network job travels marked, so that the worker counts it apart while it runs.
    if (kind == JobKind::Network && job) job = NetworkJob{std::move(job)};
    {
        std::lock_guard<std::mutex> guard(workersLock_);
        if (isShutdown_.load(std::memory_order_relaxed)) {
            dropJob(std::move(job));
            return;
        }
        // The count is taken before this job is queued: the (core + 1)-th waiting job is
        // what makes the pool grow.
        if (queue_.size() > coreSize_ && static_cast<int>(workers_.size()) < maxSize_)
            startWorker();
    }
    queue_.put(std::move(job));
}

void ThreadPoolExecutor::shutdown() {
    {
        std::lock_guard<std::mutex> guard(workersLock_);
        // A second call only joins what is left to join.
        if (!isShutdown_.load(std::memory_order_relaxed)) {
            isShutdown_.store(true, std::memory_order_release);
            // One wake-up per worker: each put releases one waiting worker.
            for (size_t i = 0; i < workers_.size(); ++i) queue_.put(noOpJob_);
        }
    }
    // No worker is added once isShutdown_ is set, so the array is stable here. Joining from a
    // worker of this pool is refused by the thread library (std::system_error).
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

int ThreadPoolExecutor::stopRunningJobs() {
    std::unique_lock<std::mutex> guard(activeLock_);
    runningStopped_ = true;  // from here on no job starts, so the counts only fall
    if (activeNetworkJobs_ > 0) {
        guard.unlock();
        requestProcessStop();
        guard.lock();
    }
    // What must finish does; a network job that has not given up by the deadline is left
    // to end on its own (it touches only its own request, kept until the process ends).
    idle_.wait(guard, [this] { return activeJobs_ == activeNetworkJobs_; });
    idle_.wait_for(guard, std::chrono::milliseconds(kNetworkStopWaitMs), [this] { return activeJobs_ == 0; });
    return activeNetworkJobs_;
}

int ThreadPoolExecutor::getPoolSize() {
    std::lock_guard<std::mutex> guard(workersLock_);
    return static_cast<int>(workers_.size());
}

void ThreadPoolExecutor::workerLoop() {
    if (isShutdown_.load(std::memory_order_acquire)) return;
    do {
        Job job = queue_.take();
        const bool network = job.target_type() == typeid(NetworkJob);
        bool run;
        {
            std::lock_guard<std::mutex> guard(activeLock_);
            run = !runningStopped_;
            if (run) {
                ++activeJobs_;
                if (network) ++activeNetworkJobs_;
            }
        }
        if (run) {
            // An empty job raises std::bad_function_call, and nothing here catches what a job
            // throws: jobs report failures through their results, so an escape is a bug.
            job();
            std::lock_guard<std::mutex> guard(activeLock_);
            --activeJobs_;
            if (network) --activeNetworkJobs_;
            idle_.notify_all();
        } else {
            dropJob(std::move(job));
        }
    } while (!isShutdown_.load(std::memory_order_acquire));
}

}  // namespace OS
}  // namespace Velmor
