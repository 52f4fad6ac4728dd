// The indicator engine's hot paths: all 23 indicators with default parameters over 1,024 bars
// from scratch (a reload), then one rewritten last bar and one appended bar (the updates of a
// live chart). Beside them the 13 indicators that TA-Lib also has (MA, EMA, BOLL, MACD, RSI,
// CCI, WR, ROC, TRIX, OBV, SAR, DMI, MTM), ours and TA-Lib's C core over the same bars in the
// same run, all 13 together and one by one; the ratios per indicator and in total are printed
// at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

#ifdef VELMOR_WITH_TALIB
// TA-Lib's best call for each of the 13 over the same bars, every output line of ours: the
// moving averages of ROC, TRIX, OBV and MTM as SMAs of its results; DMI as one ADXR call,
// which computes +DI, -DI and ADX on its way (four separate calls would do that work four
// times). It has no incremental mode: a new bar means this whole computation again.
struct TALibInput {
    Bars b = walk(kBars);
    std::vector<double> out1 = std::vector<double>(kBars), out2 = out1, out3 = out1;
};

using TALibCall = void (*)(TALibInput&);

void taMA(TALibInput& t) {
    int begin, count;
    for (int p : {5, 10, 20, 60}) TA_SMA(0, kBars - 1, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taEMA(TALibInput& t) {
    int begin, count;
    for (int p : {5, 10, 20, 60}) TA_EMA(0, kBars - 1, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taBOLL(TALibInput& t) {
    int begin, count;
    TA_BBANDS(0, kBars - 1, t.b.close.data(), 20, 2, 2, TA_MAType_SMA, &begin, &count, t.out1.data(),
              t.out2.data(), t.out3.data());
}
void taMACD(TALibInput& t) {
    int begin, count;
    TA_MACD(0, kBars - 1, t.b.close.data(), 12, 26, 9, &begin, &count, t.out1.data(), t.out2.data(),
            t.out3.data());
}
void taRSI(TALibInput& t) {
    int begin, count;
    for (int p : {6, 12, 24}) TA_RSI(0, kBars - 1, t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taCCI(TALibInput& t) {
    int begin, count;
    TA_CCI(0, kBars - 1, t.b.high.data(), t.b.low.data(), t.b.close.data(), 14, &begin, &count, t.out1.data());
}
void taWR(TALibInput& t) {
    int begin, count;
    for (int p : {10, 6})
        TA_WILLR(0, kBars - 1, t.b.high.data(), t.b.low.data(), t.b.close.data(), p, &begin, &count, t.out1.data());
}
void taROC(TALibInput& t) {
    int begin, count;
    TA_ROC(0, kBars - 1, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 6, &begin, &count, t.out2.data());
}
void taTRIX(TALibInput& t) {
    int begin, count;
    TA_TRIX(0, kBars - 1, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 9, &begin, &count, t.out2.data());
}
void taOBV(TALibInput& t) {
    int begin, count;
    TA_OBV(0, kBars - 1, t.b.close.data(), t.b.volume.data(), &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 30, &begin, &count, t.out2.data());
}
void taSAR(TALibInput& t) {
    int begin, count;
    TA_SAR(0, kBars - 1, t.b.high.data(), t.b.low.data(), 0.02, 0.2, &begin, &count, t.out1.data());
}
void taDMI(TALibInput& t) {
    int begin, count;
    TA_ADXR(0, kBars - 1, t.b.high.data(), t.b.low.data(), t.b.close.data(), 14, &begin, &count, t.out1.data());
}
void taMTM(TALibInput& t) {
    int begin, count;
    TA_MOM(0, kBars - 1, t.b.close.data(), 12, &begin, &count, t.out1.data());
    TA_SMA(0, count - 1, t.out1.data(), 6, &begin, &count, t.out2.data());
}

const TALibCall kTALib13[] = {taMA, taEMA, taBOLL, taMACD, taRSI, taCCI, taWR,
                              taROC, taTRIX, taOBV, taSAR, taDMI, taMTM};
static_assert(sizeof(kTALib13) / sizeof(kTALib13[0]) == sizeof(kShared13) / sizeof(kShared13[0]),
              "one TA-Lib call per shared indicator");

void talibOne(benchmark::State& state, TALibCall call) {
    TA_Initialize();
    TALibInput input;
    for (auto _ : state) {
        call(input);
        benchmark::DoNotOptimize(input.out1.data());
        benchmark::ClobberMemory();
    }
}

// All 13 best calls, as a new bar costs TA-Lib.
void BM_TALib13Full(benchmark::State& state) {
    TA_Initialize();
    TALibInput input;
    for (auto _ : state) {
        for (TALibCall call : kTALib13) call(input);
        benchmark::DoNotOptimize(input.out1.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TALib13Full)->Unit(benchmark::kMicrosecond);
#endif

// Ours and TA-Lib's per indicator, registered side by side: "Ours/MACD", "TALib/MACD".
void registerPairs() {
    for (size_t i = 0; i < sizeof(kShared13) / sizeof(kShared13[0]); ++i) {
        const char* name = kShared13[i];
        benchmark::RegisterBenchmark((std::string("Ours/") + name).c_str(), oneFromScratch, name)
            ->Unit(benchmark::kMicrosecond);
#ifdef VELMOR_WITH_TALIB
        benchmark::RegisterBenchmark((std::string("TALib/") + name).c_str(), talibOne, kTALib13[i])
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
    // and TA-Lib's share the disturbance).
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedRealTime();
            auto it = times_.find(name);
            if (it == times_.end() || t < it->second) times_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nAll 23 from scratch: %.1f us (target < 2000 us)\n", t("BM_All23FromScratch"));
        std::printf("All 23, one update: rewrite %.2f us, append %.2f us (target < 50 us)\n",
                    t("BM_All23RewriteLastBar"), t("BM_All23AppendBar"));
        const double talib = t("BM_TALib13Full");
        if (std::isnan(talib)) {
            std::printf("TA-Lib not built (bench/talib/fetch): no ratios\n");
            return;
        }
        std::printf("\n%-10s %10s %10s %8s\n", "indicator", "ours us", "TA-Lib us", "ratio");
        double ours = 0, theirs = 0;
        for (const char* name : kShared13) {
            const double a = t(std::string("Ours/") + name), b = t(std::string("TALib/") + name);
            ours += a;
            theirs += b;
            std::printf("%-10s %10.2f %10.2f %8.2f\n", name, a, b, a / b);
        }
        std::printf("%-10s %10.2f %10.2f %8.2f  (sum of the pairs above)\n", "total", ours, theirs, ours / theirs);
        std::printf("\nThe 13 shared, full evaluation / TA-Lib full computation: %.2f (goal <= 1.0)\n",
                    t("BM_Shared13FromScratch") / talib);
        std::printf("TA-Lib full computation / our per-bar update: append %.1fx, rewrite %.1fx (goal >= 50)\n",
                    talib / t("BM_Shared13AppendBar"), talib / t("BM_Shared13RewriteLastBar"));
    }

private:
    double t(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? std::nan("") : it->second;
    }

    std::map<std::string, double> times_;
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
