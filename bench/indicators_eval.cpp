// The indicator engine's hot paths: all 23 indicators with default parameters over 1,024 bars
// from scratch (a reload), then one rewritten last bar and one appended bar (the updates of a
// live chart). Beside them the 13 indicators that TA-Lib also has (MA, EMA, BOLL, MACD, RSI,
// CCI, WR, ROC, TRIX, OBV, SAR, DMI, MTM), ours and TA-Lib's C core over the same bars in the
// same run, all 13 together and one by one: the full evaluation beside TA-Lib's full
// computation, and our update of a live bar (rewritten or appended) beside TA-Lib asked for the
// newest bar only; the ratios per indicator and in total are printed at the end. TA-Lib's
// full computation is also timed with its input columns copied out of the K-line ring that
// ours reads, as a program holding its bars there would have to give them to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "model/IndicatorNamedObject.h"

#ifdef VELMOR_WITH_TALIB
extern "C" {
#include "ta_libc.h"
}
#endif

using namespace Velmor::NData;

namespace {

const int kBars = 1024;

const char* const kAll23[] = {"MA",  "EMA", "HLC", "BOLL",     "MACD", "DMA", "MTM", "KDJ",
                              "DMI", "BRAR", "EMV", "RSI",     "StochRSI", "WR", "CCI", "ROC",
                              "PSY", "TRIX", "VOLUME", "OBV", "VR",   "SAR", "BBI"};
const char* const kShared13[] = {"MA", "EMA", "BOLL", "MACD", "RSI", "CCI", "WR",
                                 "ROC", "TRIX", "OBV", "SAR", "DMI", "MTM"};

// A seeded random walk of bars.
class Walk {
public:
    OHLCDataItem next(int position) {
        seed_ = seed_ * 1103515245u + 12345u;
        const double r = static_cast<double>((seed_ >> 8) & 0xFFFF) / 65535.0;
        const double open = price_;
        price_ = std::max(1.0, price_ + (r - 0.5) * 30);
        return OHLCDataItem(1600000000000LL + position * 60000LL, open, std::max(open, price_) + r * 5,
                            std::min(open, price_) - (1 - r) * 5, price_, 1 + std::floor(r * 400),
                            1 + std::floor(r * 400), 1.0, false);
    }

private:
    uint32_t seed_ = 7;
    double price_ = 2500;
};

struct Bars {
    std::vector<double> open, high, low, close, volume;
};

// The first `count` bars of the walk as arrays.
Bars walk(int count) {
    Bars b;
    Walk w;
    for (int i = 0; i < count; ++i) {
        const OHLCDataItem bar = w.next(i);
        b.open.push_back(bar.open);
        b.high.push_back(bar.high);
        b.low.push_back(bar.low);
        b.close.push_back(bar.close);
        b.volume.push_back(bar.volume);
    }
    return b;
}

OHLCDataItem item(const Bars& b, size_t i, int position) {
    return OHLCDataItem(1600000000000LL + position * 60000LL, b.open[i], b.high[i], b.low[i], b.close[i],
                        b.volume[i], b.volume[i], 1.0, false);
}

std::shared_ptr<OHLCDataBuffer> series(const Bars& b) {
    auto s = std::make_shared<OHLCDataBuffer>();
    for (size_t i = 0; i < b.close.size(); ++i) s->append(item(b, i, s->end));
    return s;
}

template <size_t N>
std::vector<std::shared_ptr<Indicator>> build(const char* const (&names)[N]) {
    std::vector<std::shared_ptr<Indicator>> out;
    for (const char* name : names)
        out.push_back(IndicatorManager::createIndicator(IndicatorNamedObject(std::string("cn.BTC.15m.") + name)));
    return out;
}

template <size_t N>
void fromScratch(benchmark::State& state, const char* const (&names)[N]) {
    auto bars = series(walk(kBars));
    auto indicators = build(names);
    for (auto _ : state) {
        for (auto& i : indicators) {
            i->reset();
            i->evaluate(bars);
        }
    }
    benchmark::DoNotOptimize(indicators.back()->getOutput(0)->evaluate(kBars - 1));
}

// The live bar changes: its close alternates between two values.
template <size_t N>
void rewriteLast(benchmark::State& state, const char* const (&names)[N]) {
    const Bars b = walk(kBars);
    auto bars = series(b);
    auto indicators = build(names);
    for (auto& i : indicators) i->evaluate(bars);
    int k = 0;
    for (auto _ : state) {
        bars->last().close = b.close.back() + ((k++ & 1) ? 3 : -3);
        for (auto& i : indicators) i->evaluate(bars);
    }
}

// A new bar arrives on a full ring: every indicator computes the previous newest bar again
// and the new one. New bars continue the walk.
template <size_t N>
void appendBar(benchmark::State& state, const char* const (&names)[N]) {
    Walk walk;
    auto bars = std::make_shared<OHLCDataBuffer>();
    for (int i = 0; i < kBars; ++i) bars->append(walk.next(bars->end));
    auto indicators = build(names);
    for (auto& i : indicators) i->evaluate(bars);
    for (auto _ : state) {
        bars->append(walk.next(bars->end));
        for (auto& i : indicators) i->evaluate(bars);
    }
}

void BM_All23FromScratch(benchmark::State& s) { fromScratch(s, kAll23); }
void BM_All23RewriteLastBar(benchmark::State& s) { rewriteLast(s, kAll23); }
void BM_All23AppendBar(benchmark::State& s) { appendBar(s, kAll23); }
void BM_Shared13FromScratch(benchmark::State& s) { fromScratch(s, kShared13); }
void BM_Shared13RewriteLastBar(benchmark::State& s) { rewriteLast(s, kShared13); }
void BM_Shared13AppendBar(benchmark::State& s) { appendBar(s, kShared13); }

// Adding an indicator: building its formulas and the first evaluation.
void BM_All23BuildAndEvaluate(benchmark::State& state) {
    auto bars = series(walk(kBars));
    for (auto _ : state) {
        auto indicators = build(kAll23);
        for (auto& i : indicators) i->evaluate(bars);
        benchmark::DoNotOptimize(indicators.data());
    }
}

BENCHMARK(BM_All23FromScratch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_All23RewriteLastBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_All23AppendBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_All23BuildAndEvaluate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shared13FromScratch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shared13RewriteLastBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shared13AppendBar)->Unit(benchmark::kMicrosecond);

// One indicator from scratch: what a chart pays when the indicator is added or the series
// is reloaded. Paired with TA-Lib's best call for the same lines below.
void oneFromScratch(benchmark::State& state, const char* name) {
    auto bars = series(walk(kBars));
    auto indicator = IndicatorManager::createIndicator(IndicatorNamedObject(std::string("cn.BTC.15m.") + name));
    for (auto _ : state) {
        indicator->reset();
        indicator->evaluate(bars);
    }
    benchmark::DoNotOptimize(indicator->getOutput(0)->evaluate(kBars - 1));
}

// One indicator's update: the live bar rewritten, or a bar appended, as a live chart pays it.
// Paired with TA-Lib asked for the newest bar only below.
void oneRewrite(benchmark::State& state, const char* name) {
    const char* const names[] = {name};
    rewriteLast(state, names);
}
void oneAppend(benchmark::State& state, const char* name) {
    const char* const names[] = {name};
    appendBar(state, names);
}

#ifdef VELMOR_WITH_TALIB
// TA-Lib's best call for each of the 13 over the same bars, every output line of ours: the
// moving averages of ROC, TRIX, OBV and MTM as SMAs of its results; DMI as one ADXR call,
// which computes +DI, -DI and ADX on its way (four separate calls would do that work four
// times). It has no incremental mode: each call computes the bars [from, kBars) from the
// bars of its lookback before them. From 0 that is the whole computation a new bar costs it;
// from the newest bar it is the least it can be asked for a live bar (its EMA-based values
// and OBV then start afresh within the lookback and differ from the full computation's: a
// cost to compare with, not the same result).
struct TALibInput {
    Bars b = walk(kBars);
    std::vector<double> out1 = std::vector<double>(kBars), out2 = out1, out3 = out1;
    // The same bars as the K-line ring the engine reads.
    std::shared_ptr<OHLCDataBuffer> ring = series(b);
};

// The price columns a TA-Lib call reads.
enum Columns : unsigned { kClose = 1, kHigh = 2, kLow = 4, kVolume = 8 };

// TA-Lib takes its inputs as arrays of each price; the engine reads the program's K-line
// ring (bars of 104 bytes, every cache line of which a pass over one price touches). Copies
// the columns out of the ring, as a program that holds its bars there pays before each call.
void columnsFromRing(TALibInput& t, unsigned columns) {
    const OHLCDataBuffer& ring = *t.ring;
    const OHLCDataItem* data = ring.data.data();
    const int oldest = ring.oldest(), mask = ring.mask;
    auto copy = [&](double OHLCDataItem::*field, std::vector<double>& out) {
        for (int i = 0; i < kBars; ++i) out[static_cast<size_t>(i)] = data[(oldest + i) & mask].*field;
    };
    if (columns & kClose) copy(&OHLCDataItem::close, t.b.close);
    if (columns & kHigh) copy(&OHLCDataItem::high, t.b.high);
    if (columns & kLow) copy(&OHLCDataItem::low, t.b.low);
    if (columns & kVolume) copy(&OHLCDataItem::volume, t.b.volume);
}

using TALibCall = void (*)(TALibInput&, int from);

const int kLast = kBars - 1;
// The first bar of a series whose moving average of `period` is asked from `from`.
int before(int from, int period) { return std::max(0, from - (period - 1)); }

void taMA(TALibInput& t, int from) {
    int begin, count;
    for (int p : {5, 10, 20, 60}) TA_SMA(from, kLast, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taEMA(TALibInput& t, int from) {
    int begin, count;
    for (int p : {5, 10, 20, 60}) TA_EMA(from, kLast, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taBOLL(TALibInput& t, int from) {
    int begin, count;
    TA_BBANDS(from, kLast, t.b.close.data(), 20, 2, 2, TA_MAType_SMA, &begin, &count, t.out1.data(), t.out2.data(),
              t.out3.data());
}
void taMACD(TALibInput& t, int from) {
    int begin, count;
    TA_MACD(from, kLast, t.b.close.data(), 12, 26, 9, &begin, &count, t.out1.data(), t.out2.data(), t.out3.data());
}
void taRSI(TALibInput& t, int from) {
    int begin, count;
    for (int p : {6, 12, 24}) TA_RSI(from, kLast, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taCCI(TALibInput& t, int from) {
    int begin, count;
    TA_CCI(from, kLast, t.b.high.data(), t.b.low.data(), t.b.close.data(), 14, &begin, &count, t.out1.data());
}
void taWR(TALibInput& t, int from) {
    int begin, count;
    for (int p : {10, 6})
        TA_WILLR(from, kLast, t.b.high.data(), t.b.low.data(), t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taROC(TALibInput& t, int from) {
    int begin, count;
    TA_ROC(before(from, 6), kLast, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 6, &begin, &count, t.out2.data());
}
void taTRIX(TALibInput& t, int from) {
    int begin, count;
    TA_TRIX(before(from, 9), kLast, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 9, &begin, &count, t.out2.data());
}
void taOBV(TALibInput& t, int from) {
    int begin, count;
    TA_OBV(before(from, 30), kLast, t.b.close.data(), t.b.volume.data(), &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 30, &begin, &count, t.out2.data());
}
void taSAR(TALibInput& t, int from) {
    int begin, count;
    TA_SAR(from, kLast, t.b.high.data(), t.b.low.data(), 0.02, 0.2, &begin, &count, t.out1.data());
}
void taDMI(TALibInput& t, int from) {
    int begin, count;
    TA_ADXR(from, kLast, t.b.high.data(), t.b.low.data(), t.b.close.data(), 14, &begin, &count, t.out1.data());
}
void taMTM(TALibInput& t, int from) {
    int begin, count;
    TA_MOM(before(from, 6), kLast, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 6, &begin, &count, t.out2.data());
}

const TALibCall kTALib13[] = {taMA, taEMA, taBOLL, taMACD, taRSI, taCCI, taWR,
                              taROC, taTRIX, taOBV, taSAR, taDMI, taMTM};
static_assert(std::size(kTALib13) == std::size(kShared13), "one TA-Lib call per shared indicator");
const unsigned kColumns13[] = {kClose, kClose, kClose, kClose, kClose, kHigh | kLow | kClose, kHigh | kLow | kClose,
                               kClose, kClose, kClose | kVolume, kHigh | kLow, kHigh | kLow | kClose, kClose};
static_assert(std::size(kColumns13) == std::size(kShared13), "the columns of each TA-Lib call");

void talibCalls(benchmark::State& state, const TALibCall* calls, size_t n, int from) {
    TA_Initialize();
    TALibInput input;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) calls[i](input, from);
        benchmark::DoNotOptimize(input.out1.data());
        benchmark::ClobberMemory();
    }
}
void talibOne(benchmark::State& state, TALibCall call) { talibCalls(state, &call, 1, 0); }
// The same full computation with its input columns copied out of the K-line ring first.
void talibFromRing(benchmark::State& state, size_t indicator) {
    TA_Initialize();
    TALibInput input;
    for (auto _ : state) {
        columnsFromRing(input, kColumns13[indicator]);
        kTALib13[indicator](input, 0);
        benchmark::DoNotOptimize(input.out1.data());
        benchmark::ClobberMemory();
    }
}
void talibNewest(benchmark::State& state, TALibCall call) { talibCalls(state, &call, 1, kLast); }

// All 13 best calls, as a new bar costs TA-Lib; and asked for the newest bar only.
void BM_TALib13Full(benchmark::State& state) { talibCalls(state, kTALib13, std::size(kTALib13), 0); }
void BM_TALib13Newest(benchmark::State& state) { talibCalls(state, kTALib13, std::size(kTALib13), kLast); }
BENCHMARK(BM_TALib13Full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TALib13Newest)->Unit(benchmark::kMicrosecond);
#endif

// Ours and TA-Lib's per indicator, registered side by side: the full evaluation "Ours/MACD"
// beside "TALib/MACD" and "TALibRing/MACD"; the updates "OursRewrite/MACD" and
// "OursAppend/MACD" beside "TALibNewest/MACD".
void registerPairs() {
    for (size_t i = 0; i < sizeof(kShared13) / sizeof(kShared13[0]); ++i) {
        const char* name = kShared13[i];
        benchmark::RegisterBenchmark((std::string("Ours/") + name).c_str(), oneFromScratch, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("OursRewrite/") + name).c_str(), oneRewrite, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("OursAppend/") + name).c_str(), oneAppend, name)
            ->Unit(benchmark::kMicrosecond);
#ifdef VELMOR_WITH_TALIB
        benchmark::RegisterBenchmark((std::string("TALib/") + name).c_str(), talibOne, kTALib13[i])
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("TALibNewest/") + name).c_str(), talibNewest, kTALib13[i])
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("TALibRing/") + name).c_str(), talibFromRing, i)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
}

// Prints the usual table, then the ratios asked of the engine.
//   bench_indicators_eval --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// On a shared virtual machine a CPU is now and then much slower than the others for a while
// (the full evaluation ~40 % slower, TA-Lib ~15 %), and a process that is not pinned runs in
// whichever mode its CPU is in. To compare two builds, pin both to one CPU (taskset -c N) and
// alternate them; a CPU that is slow at the moment shows the slow mode.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the fastest run of each: the one least disturbed by other work on
    // the machine (run with --benchmark_repetitions and random interleaving, so that ours
    // and TA-Lib's share the disturbance). Timed by the benchmark thread's CPU time: on a
    // machine with more runnable threads than CPUs the wall clock also counts the time the
    // thread waited for a CPU, which has nothing to do with either side (seen: 12 us of wall
    // time for 3.8 us of CPU time).
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedCPUTime();
            auto it = times_.find(name);
            if (it == times_.end() || t < it->second) times_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The machine's load over the run, beside the figures it may have disturbed.
        std::printf("\nLoad (1 min): %.2f at the start, %.2f at the end\n", loadAtStart_, loadAverage());
        std::printf("\nAll 23 from scratch: %.1f us (target < 2000 us)\n", t("BM_All23FromScratch"));
        std::printf("All 23, one update: rewrite %.2f us, append %.2f us (target < 50 us)\n",
                    t("BM_All23RewriteLastBar"), t("BM_All23AppendBar"));
        const double talib = t("BM_TALib13Full");
        if (std::isnan(talib)) {
            std::printf("TA-Lib not built (bench/talib/fetch): no ratios\n");
            return;
        }
        // Full evaluation (a reload, or TA-Lib's only way to a correct new bar), then the update
        // of a live bar beside TA-Lib asked for the newest bar only.
        // "TA ring": TA-Lib's full computation with its input columns copied out of the K-line
        // ring the engine reads (TA-Lib's own columns are made once, outside its timing).
        std::printf("\n%-10s %9s %9s %6s   %9s %6s   %9s %9s %9s %7s %7s\n", "indicator", "ours us", "TA-Lib us",
                    "ratio", "TA ring", "ratio", "rewrite", "append", "TA newest", "rw/TA", "ap/TA");
        double ours = 0, theirs = 0, ring = 0, rewrite = 0, append = 0, newest = 0, worst = 0, worstRing = 0;
        for (const char* name : kShared13) {
            const double a = t(std::string("Ours/") + name), b = t(std::string("TALib/") + name),
                         g = t(std::string("TALibRing/") + name);
            const double rw = t(std::string("OursRewrite/") + name), ap = t(std::string("OursAppend/") + name),
                         n = t(std::string("TALibNewest/") + name);
            ours += a;
            theirs += b;
            ring += g;
            rewrite += rw;
            append += ap;
            newest += n;
            worst = std::max(worst, a / b);
            worstRing = std::max(worstRing, a / g);
            std::printf("%-10s %9.2f %9.2f %6.2f%s  %9.2f %6.2f%s  %9.3f %9.3f %9.3f %7.2f %7.2f\n", name, a, b, a / b,
                        a / b > 1.2 ? "!" : " ", g, a / g, a / g > 1.2 ? "!" : " ", rw, ap, n, rw / n, ap / n);
        }
        std::printf("%-10s %9.2f %9.2f %6.2f   %9.2f %6.2f   %9.3f %9.3f %9.3f %7.2f %7.2f  (sums of the rows above)\n",
                    "total", ours, theirs, ours / theirs, ring, ours / ring, rewrite, append, newest, rewrite / newest,
                    append / newest);
        std::printf("\nFull evaluation, the 13 one by one: %.2fx TA-Lib in total (goal <= 0.75), worst %.2fx"
                    " (goal: none above 1.2, marked !)\n",
                    ours / theirs, worst);
        std::printf("The same against TA-Lib with its columns copied out of the K-line ring: %.2fx in total,"
                    " worst %.2fx\n",
                    ours / ring, worstRing);
        std::printf("The 13 together, full evaluation / TA-Lib's full computation: %.2f\n",
                    t("BM_Shared13FromScratch") / talib);
        std::printf("The 13 together, one update / TA-Lib asked for the newest bar: rewrite %.2fx, append %.2fx"
                    " (%.2f, %.2f and %.2f us)\n",
                    t("BM_Shared13RewriteLastBar") / t("BM_TALib13Newest"),
                    t("BM_Shared13AppendBar") / t("BM_TALib13Newest"), t("BM_Shared13RewriteLastBar"),
                    t("BM_Shared13AppendBar"), t("BM_TALib13Newest"));
    }

    static double loadAverage() {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : -1;
    }

private:
    double t(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? std::nan("") : it->second;
    }

    std::map<std::string, double> times_;
    const double loadAtStart_ = loadAverage();
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerPairs();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
