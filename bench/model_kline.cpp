// K-line series: rebuilding the twelve longer periods from 1,024 one-minute bars, and applying
// one poll answer of two rows (the newest minute rewritten, the next one appended) to a full
// group: merge, rebuild of every longer period, and the update notification.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/OHLCDataGroup.h"
#include "model/OHLCDataMap.h"
#include "model/OHLCPeriod.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

constexpr int64_t kMin = 60000;
// Monday 2016-11-28 00:00 in Shanghai, also a multiple of three days since 1970: every
// period's bars start with the first minute.
constexpr int64_t kStart = 1480262400000;

std::vector<OHLCDataItem> minutes(int n) {
    std::vector<OHLCDataItem> bars;
    double price = 4500;
    for (int i = 0; i < n; ++i) {
        const double next = price + ((i * 7919) % 21 - 10) * 0.37;
        bars.emplace_back(kStart + i * kMin, price, std::max(price, next) + 0.5, std::min(price, next) - 0.5, next,
                          1 + i % 7, 2 + i % 5, 1.0, false);
        price = next;
    }
    return bars;
}

// Every longer period holds one bar, the one that starts with the first minute, as a first
// load would leave them when the minutes reach back that far.
void resetTargets(OHLCDataGroup& g, const OHLCDataItem& first) {
    for (int p = 1; p < kPeriodCount; ++p) {
        OHLCBuffer& b = *g.get(p)->getBuffer();
        b.end = 1;
        b.data[0] = first;
    }
}

void BM_AggregateAllFrom1024Minutes(benchmark::State& state) {
    OHLCDataGroup g("cn.BTC");
    const std::vector<OHLCDataItem> bars = minutes(1024);
    g.get(kPeriod01m)->reload(bars.data(), bars.size());
    for (auto _ : state) {
        resetTargets(g, bars.front());
        g.aggregateAll();
        benchmark::DoNotOptimize(g.get(kPeriod01w)->getBuffer()->last().close);
    }
    state.counters["bars_built"] = g.get(kPeriod03m)->getBuffer()->size() + g.get(kPeriod05m)->getBuffer()->size();
}
BENCHMARK(BM_AggregateAllFrom1024Minutes)->Unit(benchmark::kMicrosecond);

// The reset alone, to take it out of the figure above.
void BM_AggregateAllReset(benchmark::State& state) {
    OHLCDataGroup g("cn.BTC");
    const std::vector<OHLCDataItem> bars = minutes(1);
    for (auto _ : state) {
        resetTargets(g, bars.front());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AggregateAllReset)->Unit(benchmark::kMicrosecond);

void BM_ApplyPollOfTwoRowsToAFullGroup(benchmark::State& state) {
    OHLCDataMap map;
    map.acquire("cn.BTC.01m");
    const std::shared_ptr<OHLCDataGroup> g = map.findGroup("cn.BTC");
    const std::vector<OHLCDataItem> bars = minutes(1024);
    g->get(kPeriod01m)->reload(bars.data(), bars.size());
    resetTargets(*g, bars.front());
    g->aggregateAll();
    int notified = 0;
    OS::Subscription s = map.groupUpdated.subscribe([&](OHLCDataMap&, const std::string&) { ++notified; });

    OHLCDataItem rows[2] = {bars.back(), bars.back()};
    for (auto _ : state) {
        // The answer to "since = newest minute": that minute once more, and the next one.
        const OHLCDataItem& newest = g->get(kPeriod01m)->getBuffer()->last();
        rows[0] = newest;
        rows[0].close += 0.01;
        rows[0].rawClose += 0.01;
        rows[1] = newest;
        rows[1].time = newest.time + kMin;
        g->get(kPeriod01m)->mergeNewest(rows, 2);
        g->aggregateAll();
        map.notifyUpdated("cn.BTC");
    }
    benchmark::DoNotOptimize(notified);
}
BENCHMARK(BM_ApplyPollOfTwoRowsToAFullGroup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
