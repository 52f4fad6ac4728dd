// The static handlers and executors, in one place so that their order is fixed. They are
// never destroyed: at exit the pools stop running jobs (the local store's writes are awaited,
// network jobs told to stop and awaited only briefly), and a network job that is still on its
// way may end later and post to a live handler, while nothing waits to join its thread.

#include "core/ExitRegistry.h"
#include "core/NoDestructor.h"
#include "core/StaticExecutors.h"
#include "core/StaticHandlers.h"

#include <cstdio>

namespace Velmor {
namespace OS {

namespace {

void stopStaticJobs();

struct StaticObjects {
    Handler results;
    Handler taskRemoval;
    Handler pushData;
    Handler pushEvent;
    ThreadPoolExecutor sharedPool{10, 20};
    SerialExecutor serial;

    StaticObjects() {
        // Registered before any singleton exists, so it runs first at exit.
        registerExitCallback(&stopStaticJobs);
    }
};

// Made on first use, and in any case during static initialisation (below), so that any
// other static initialiser may already use it.
StaticObjects& objects() {
    static NoDestructor<StaticObjects> instance;
    return *instance;
}

void stopStaticJobs() {
    // A job that ignored the stop holds nothing up, but it is a job that did not heed it:
    // said, so that a request that cannot be woken is found.
    const int left = objects().sharedPool.stopRunningJobs() + objects().serial.stopRunningJobs();
    if (left > 0)
        std::fprintf(stderr, "velmor: %d network job(s) did not stop within %d ms at exit; left to end on their own\n",
                     left, ThreadPoolExecutor::kNetworkStopWaitMs);
}

// Static initialisation runs on the main thread: that makes it the UI thread.
[[maybe_unused]] const bool g_madeAtStart = (objects(), true);

}  // namespace

Handler& getResultsHandler() { return objects().results; }
Handler& getTaskRemovalHandler() { return objects().taskRemoval; }
Handler& getPushDataHandler() { return objects().pushData; }
Handler& getPushEventHandler() { return objects().pushEvent; }
ThreadPoolExecutor& getSharedPool() { return objects().sharedPool; }
SerialExecutor& getSerialExecutor() { return objects().serial; }

}  // namespace OS
}  // namespace Velmor
