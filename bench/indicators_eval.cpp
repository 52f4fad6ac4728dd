// The indicator engine's hot paths: all 23 indicators with default parameters over 1,024 bars
// from scratch (a reload), then one rewritten last bar and one appended bar (the updates of a
// live chart). Beside them the 13 indicators that TA-Lib also has (MA, EMA, BOLL, MACD, RSI,
// CCI, WR, ROC, TRIX, OBV, SAR, DMI, MTM), ours and TA-Lib's C core over the same bars in the
// same run; the ratios are printed at the end.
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

#ifdef VELMOR_WITH_TALIB
// TA-Lib computing the same 13 indicators over the same bars, every output line (the moving
// averages of ROC, TRIX, OBV and MTM as SMAs of its results). It has no incremental mode: a
// new bar means this whole computation again.
void BM_TALib13Full(benchmark::State& state) {
    TA_Initialize();
    const Bars b = walk(kBars);
    const int n = kBars;
    const double *o = b.open.data(), *h = b.high.data(), *l = b.low.data(), *c = b.close.data(), *v = b.volume.data();
    std::vector<double> out1(n), out2(n), out3(n);
    double *x = out1.data(), *y = out2.data(), *z = out3.data();
    int begin = 0, count = 0;
    (void)o;
    for (auto _ : state) {
        for (int p : {5, 10, 20, 60}) TA_SMA(0, n - 1, c, p, &begin, &count, x);
        for (int p : {5, 10, 20, 60}) TA_EMA(0, n - 1, c, p, &begin, &count, x);
        TA_BBANDS(0, n - 1, c, 20, 2, 2, TA_MAType_SMA, &begin, &count, x, y, z);
        TA_MACD(0, n - 1, c, 12, 26, 9, &begin, &count, x, y, z);
        for (int p : {6, 12, 24}) TA_RSI(0, n - 1, c, p, &begin, &count, x);
        TA_CCI(0, n - 1, h, l, c, 14, &begin, &count, x);
        TA_WILLR(0, n - 1, h, l, c, 10, &begin, &count, x);
        TA_WILLR(0, n - 1, h, l, c, 6, &begin, &count, x);
        TA_ROC(0, n - 1, c, 12, &begin, &count, x);
        TA_SMA(0, count - 1, x, 6, &begin, &count, y);
        TA_TRIX(0, n - 1, c, 12, &begin, &count, x);
        TA_SMA(0, count - 1, x, 9, &begin, &count, y);
        TA_OBV(0, n - 1, c, v, &begin, &count, x);
        TA_SMA(0, count - 1, x, 30, &begin, &count, y);
        TA_SAR(0, n - 1, h, l, 0.02, 0.2, &begin, &count, x);
        TA_PLUS_DI(0, n - 1, h, l, c, 14, &begin, &count, x);
        TA_MINUS_DI(0, n - 1, h, l, c, 14, &begin, &count, x);
        TA_ADX(0, n - 1, h, l, c, 14, &begin, &count, x);
        TA_ADXR(0, n - 1, h, l, c, 14, &begin, &count, x);
        TA_MOM(0, n - 1, c, 12, &begin, &count, x);
        TA_SMA(0, count - 1, x, 6, &begin, &count, y);
        benchmark::DoNotOptimize(x);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TALib13Full)->Unit(benchmark::kMicrosecond);
#endif

// Prints the usual table, then the ratios asked of the engine.
//   bench_indicators_eval --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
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
        auto t = [this](const char* name) {
            auto it = times_.find(name);
            return it == times_.end() ? std::nan("") : it->second;
        };
        std::printf("\nAll 23 from scratch: %.1f us (target < 2000 us)\n", t("BM_All23FromScratch"));
        std::printf("All 23, one update: rewrite %.2f us, append %.2f us (target < 50 us)\n",
                    t("BM_All23RewriteLastBar"), t("BM_All23AppendBar"));
        const double talib = t("BM_TALib13Full");
        if (std::isnan(talib)) {
            std::printf("TA-Lib not built (bench/talib/fetch): no ratios\n");
            return;
        }
        std::printf("The 13 shared, full evaluation / TA-Lib full computation: %.2f (goal <= 3)\n",
                    t("BM_Shared13FromScratch") / talib);
        std::printf("TA-Lib full computation / our per-bar update: append %.1fx, rewrite %.1fx (goal >= 20)\n",
                    talib / t("BM_Shared13AppendBar"), talib / t("BM_Shared13RewriteLastBar"));
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
