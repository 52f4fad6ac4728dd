/*
 * Moves jobs through a deque under one mutex, with a condition variable that parks takers until a
 * job arrives.
 */
#include "core/BlockingQueue.h"

#include <utility>

namespace Velmor {
namespace OS {

void BlockingQueue::put(Executor::Job job) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        items_.push_back(std::move(job));
    }
    // Notified after the lock is released, so the woken taker need not block on it.
    notEmpty_.notify_one();
}

Executor::Job BlockingQueue::take() {
    std::unique_lock<std::mutex> guard(lock_);
    // Rechecked after each wake-up: another taker may have emptied the queue first.
    notEmpty_.wait(guard, [this] { return !items_.empty(); });
    Executor::Job job = std::move(items_.front());
    items_.pop_front();
    return job;
}

std::deque<Executor::Job> BlockingQueue::takeAll() {
    std::deque<Executor::Job> all;
    std::lock_guard<std::mutex> guard(lock_);
    all.swap(items_);
    return all;
}

int BlockingQueue::size() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(items_.size());
}

}  // namespace OS
}  // namespace Velmor
