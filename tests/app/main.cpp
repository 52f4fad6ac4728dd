#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "core/StaticExecutors.h"
#include "platform/win32/DispatchGuard.h"

namespace {

// This suite's death tests fork the process (their scenarios build on files the tests before
// them left). A child forked while a worker of the process-wide pools was still starting could
// wait for ever on a lock that thread held (the sanitizer's allocator's): every core worker
// first takes a job and goes back to wait, after which none holds one.
bool settleStaticExecutors() {
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        int arrived = 0;
        int left = 0;
        int workers = 0;
    };
    // Never freed: a worker that is late past the bound below may still reach it.
    Gate* g = new Gate;
    Velmor::OS::ThreadPoolExecutor& pool = Velmor::OS::getSharedPool();
    g->workers = pool.getCoreSize();
    // Each job holds its worker until all of them have one, so every core worker has started.
    for (int i = 0; i < g->workers; ++i)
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
    std::unique_lock<std::mutex> l(g->lock);
    return g->changed.wait_for(l, std::chrono::seconds(60), [g] { return g->left == g->workers + 1; });
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    if (!settleStaticExecutors()) {
        std::fprintf(stderr, "the process-wide pools' workers did not all start within 60 s\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
