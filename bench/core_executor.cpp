// ThreadPoolExecutor: submit-to-run latency on an idle pool, and job throughput.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/ThreadPoolExecutor.h"

using Velmor::OS::ThreadPoolExecutor;
using Clock = std::chrono::steady_clock;

namespace {

// One job at a time on an idle (10, 20) pool: from just before execute() to the start of
// the job on a worker.
void BM_PoolSubmitToRun(benchmark::State& state) {
    ThreadPoolExecutor pool(10, 20);
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        std::atomic<bool> ran{false};
        Clock::time_point t1;
        const auto t0 = Clock::now();
        pool.execute([&] {
            t1 = Clock::now();
            ran.store(true, std::memory_order_release);
        });
        while (!ran.load(std::memory_order_acquire)) {
        }
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}
BENCHMARK(BM_PoolSubmitToRun)->UseManualTime()->Iterations(20000);

// A burst of small jobs from one thread, until the last has run.
void BM_PoolThroughput(benchmark::State& state) {
    ThreadPoolExecutor pool(static_cast<int>(state.range(0)), 20);
    const int jobs = 100000;
    for (auto _ : state) {
        std::atomic<int> remaining{jobs};
        for (int i = 0; i < jobs; ++i)
            pool.execute([&] { remaining.fetch_sub(1, std::memory_order_acq_rel); });
        while (remaining.load(std::memory_order_acquire) > 0) {
        }
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_PoolThroughput)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
