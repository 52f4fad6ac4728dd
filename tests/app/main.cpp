#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/StaticExecutors.h"
#include "platform/win32/DispatchGuard.h"

namespace {

// This suite's death tests fork the process (their scenarios build on files the tests before
// them left). A child forked while a worker of the process-wide pools was still starting could
// wait for ever on a lock that thread held (the sanitizer's allocator's): every core worker
// first takes a job and goes back to wait, after which none holds one.
void settleStaticExecutors() {
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        int arrived = 0;
        int left = 0;
        int workers = 0;
    } gate;
    Velmor::OS::ThreadPoolExecutor& pool = Velmor::OS::getSharedPool();
    gate.workers = pool.getCoreSize();
    Gate* g = &gate;
    // Each job holds its worker until all of them have one, so every core worker has started.
    for (int i = 0; i < gate.workers; ++i)
        pool.execute([g] {
            std::unique_lock<std::mutex> l(g->lock);
            ++g->arrived;
            g->changed.notify_all();
            g->changed.wait(l, [g] { return g->arrived >= g->workers; });
            ++g->left;
            g->changed.notify_all();
        });
    Velmor::OS::getSerialExecutor().execute([g] {
        std::lock_guard<std::mutex> l(g->lock);
        ++g->left;
        g->changed.notify_all();
    });
    std::unique_lock<std::mutex> l(gate.lock);
    gate.changed.wait(l, [&] { return gate.left == gate.workers + 1; });
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    settleStaticExecutors();
    return RUN_ALL_TESTS();
}
