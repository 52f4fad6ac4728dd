#pragma once
// The process-wide list of destroy functions of lazily created singletons, run once at exit
// in the order the functions were registered (the first created singleton is destroyed
// first). The entry point hands runExitCallbacks to atexit early in start-up.
//
// Threading: registrations may come from any thread (a push thread can be the first to ask
// for a list singleton) and are appended under the registry's lock. Once a run has started
// the registry is closed: later registrations are ignored, so a singleton first created
// during or after the run is never destroyed. The destroy functions run on the thread that
// calls run(), one at a time, without the lock held, so a destroy function may join a thread
// that is itself trying to register.

#include <atomic>
#include <mutex>
#include <vector>

namespace Velmor {
namespace OS {

using ExitCallback = void (*)();

class ExitRegistry {
public:
    ExitRegistry() = default;
    ExitRegistry(const ExitRegistry&) = delete;
    ExitRegistry& operator=(const ExitRegistry&) = delete;

    // Appends the function unless the registry is closed (then it is never called).
    void add(ExitCallback callback);
    // Closes the registry and calls every function, first registered first; afterwards the
    // list is empty. A second run finds nothing to do.
    void run();
    // True from the start of run() on.
    bool isClosed() const { return closed_.load(std::memory_order_acquire); }
    // Functions registered and not yet run.
    int size() const;

    // The registry of this process. Never destroyed, so it outlives every static object.
    static ExitRegistry& process();

private:
    std::atomic<bool> closed_{false};
    mutable std::mutex lock_;
    std::vector<ExitCallback> callbacks_;
};

// The process registry's add, run and closed state.
void registerExitCallback(ExitCallback callback);
void runExitCallbacks();
bool exitCallbacksRunning();

// Keeps an object that will never be used again and must not be destroyed either until the
// process ends: a call that can no longer run because the UI thread's loop is gone, a job a
// pool dropped on its way down. Destroying such a thing at exit would run the destructors
// of what it captured (tasks, requests, models) on whatever thread dropped it, in the middle
// of the teardown; keeping it costs nothing, and keeps it reachable, so leak checkers see
// nothing lost. Any thread.
void keepUntilExit(const void* object);

}  // namespace OS
}  // namespace Velmor
