/*
 * Pairs a stop flag with a list of callbacks under one mutex, so a callback is either copied for
 * the thread raising the stop or run by the thread adding it.
 */
#include "core/ProcessStop.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "core/NoDestructor.h"

namespace Velmor {
namespace OS {

namespace {

std::atomic<bool> g_stopRequested{false};

struct Wakers {
    std::mutex lock;
    std::vector<std::function<void()>> list;
};

// Never destroyed: a waker may be added by a thread still at work while the process exits.
Wakers& wakers() {
    static NoDestructor<Wakers> instance;
    return *instance;
}

}  // namespace

bool processStopRequested() { return g_stopRequested.load(std::memory_order_acquire); }

void requestProcessStop() {
    std::vector<std::function<void()>> toRun;
    {
        std::lock_guard<std::mutex> guard(wakers().lock);
        if (g_stopRequested.exchange(true, std::memory_order_acq_rel)) return;
        toRun = wakers().list;
    }
    // Runs from the copy because a waker calling addProcessStopWaker under the non-recursive mutex
    // would deadlock.
    for (const auto& wake : toRun) wake();
}

void addProcessStopWaker(std::function<void()> waker) {
    if (!waker) return;
    {
        std::lock_guard<std::mutex> guard(wakers().lock);
        // Checked under the lock; otherwise the list could be copied between this test and
        // push_back, and the waker would never run.
        if (!g_stopRequested.load(std::memory_order_acquire)) {
            wakers().list.push_back(std::move(waker));
            return;
        }
    }
    waker();
}

}  // namespace OS
}  // namespace Velmor
