// Handler: post-to-run latency from a worker to an idle UI loop, and post throughput from one
// and from several threads. The benchmark's main thread is the UI thread: it makes the
// handler and runs the real (blocking) message loop.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/Handler.h"
#include "platform/win32/win32.h"

using Velmor::OS::Handler;
using Clock = std::chrono::steady_clock;

namespace {

Handler& uiHandler() {
    static Handler h;  // first made on the main thread, which so becomes the UI thread
    return h;
}

// Runs the UI loop until `done` is set by a call.
void pumpUntil(const std::atomic<bool>& done) {
    MSG msg;
    while (!done.load(std::memory_order_acquire) && GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
}

void spinFor(std::chrono::nanoseconds d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

// One post per iteration from a worker, made while the UI thread sleeps in GetMessageW; the
// time is from just before post() to the start of the call on the UI thread.
void BM_PostToRunLatency(benchmark::State& state) {
    Handler& h = uiHandler();
    std::atomic<int> go{0};
    std::atomic<bool> quit{false};
    std::atomic<bool> ran{false};
    Clock::time_point t0, t1;
    std::thread worker([&] {
        int seen = 0;
        while (!quit.load(std::memory_order_acquire)) {
            if (go.load(std::memory_order_acquire) == seen) continue;
            ++seen;
            spinFor(std::chrono::microseconds(50));  // let the UI thread fall asleep
            t0 = Clock::now();
            h.post([&] {
                t1 = Clock::now();
                ran.store(true, std::memory_order_release);
            });
        }
    });
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        ran.store(false, std::memory_order_relaxed);
        go.fetch_add(1, std::memory_order_release);
        pumpUntil(ran);
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    quit.store(true, std::memory_order_release);
    worker.join();
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}
BENCHMARK(BM_PostToRunLatency)->UseManualTime()->Iterations(20000);

// The cost of post() itself on one thread: the UI thread posts a batch to its own handler
// (nothing drains meanwhile); draining is not timed.
void BM_PostOneThread(benchmark::State& state) {
    Handler& h = uiHandler();
    const int batch = 10000;
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) h.post([&counter] { ++counter; });
        state.PauseTiming();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostOneThread)->Unit(benchmark::kMillisecond);

// End to end: `threads` workers post together while the UI loop runs every call; the time
// ends when the last call has run.
void BM_PostThroughputConcurrent(benchmark::State& state) {
    Handler& h = uiHandler();
    const int threads = static_cast<int>(state.range(0));
    const int perThread = 200000 / threads;
    for (auto _ : state) {
        std::atomic<int> remaining{perThread * threads};
        std::atomic<bool> done{false};
        std::vector<std::thread> posters;
        for (int t = 0; t < threads; ++t) {
            posters.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) {
                    h.post([&] {
                        if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1)
                            done.store(true, std::memory_order_release);
                    });
                }
            });
        }
        pumpUntil(done);
        for (auto& p : posters) p.join();
    }
    state.SetItemsProcessed(state.iterations() * perThread * threads);
}
BENCHMARK(BM_PostThroughputConcurrent)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
