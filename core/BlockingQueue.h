#pragma once
// First-in first-out queue of jobs that a pool's workers wait on.
//
// Threading: every operation may be called from any thread; one mutex guards the items.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/Executor.h"

namespace Velmor {
namespace OS {

class BlockingQueue {
public:
    // Appends the job and wakes one waiting taker.
    void put(Executor::Job job);
    // Waits while the queue is empty, then takes the first job out.
    Executor::Job take();
    int size();
    // Takes every waiting job out, first first, without waiting.
    std::deque<Executor::Job> takeAll();

private:
    std::deque<Executor::Job> items_;  // guarded by lock_
    std::mutex lock_;
    std::condition_variable notEmpty_;
};

}  // namespace OS
}  // namespace Velmor
