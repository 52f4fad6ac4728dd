#pragma once
// The untyped base of one-shot background jobs: the status and the cancelled flag.
// See AbstractAsyncTask for the life of a job.

#include <atomic>

#include "core/Object.h"

namespace Velmor {
namespace OS {

class AsyncTask : public Object {
public:
    enum Status { PENDING = 0, RUNNING = 1, FINISHED = 2 };

    // UI thread.
    int getStatus() const { return status; }
    // Any thread: the background step may look at it to give up early.
    bool isCancelled() const { return cancelled.load(std::memory_order_acquire); }

protected:
    // Written on the UI thread only (by execute and finish).
    int status = PENDING;
    // Set on the UI thread by cancel.
    std::atomic<bool> cancelled{false};
};

}  // namespace OS
}  // namespace Velmor
