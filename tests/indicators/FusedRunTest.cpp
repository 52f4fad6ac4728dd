// The indicators' fused runs against the series' own evaluation (fused runs off): bit for bit
// the same values at every held bar, from scratch and through the updates that follow, over
// bars with flat runs, signed zeros and NaN gaps; and the updates go through the fused run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "indicators/CSarExpr.h"
#include "indicators/CWindowExprs.h"
#include "indicators/DirectionalIndicators.h"
#include "indicators/MomentumIndicators.h"
#include "indicators/MovingAverageIndicators.h"
#include "indicators/RateOfChangeIndicators.h"
#include "indicators/RelativeStrengthIndicators.h"
#include "indicators/TrendIndicators.h"
#include "indicators/VolumeIndicators.h"
#include "tests/indicators/TestSupport.h"

using namespace IndicatorTest;

namespace {

// The indicator class, counting the runs its fused run took.
template <typename Base>
class Probe : public Base {
public:
    using Base::Base;
    int fusedRunsTaken = 0;

protected:
    bool computeFusedRun(int from, int count) override {
        const bool taken = Base::computeFusedRun(from, count);
        fusedRunsTaken += taken ? 1 : 0;
        return taken;
    }
};

struct FusedCase {
    const char* name;
    std::function<std::shared_ptr<Indicator>(const std::string& key, int*& taken)> make;
};

template <typename Class>
FusedCase fusedCase(const char* name) {
    return {name, [](const std::string& key, int*& taken) {
                auto probe = std::make_shared<Probe<Class>>(key);
                taken = &probe->fusedRunsTaken;
                return std::shared_ptr<Indicator>(probe);
            }};
}

// The fixture's bars with, besides its flat, zero-volume and gap stretches, 20 bars whose
// prices are zeros of alternating sign at 1,100 and three bars of NaN prices and volume at
// 1,275.
std::vector<Bar> fusedFixture() {
    std::vector<Bar> bars = fixture();
    for (size_t i = 1100; i < 1120; ++i) {
        const double zero = i % 2 ? -0.0 : 0.0;
        bars[i] = {zero, zero, zero, zero, 0};
    }
    const double nan = std::nan("");
    for (size_t i = 1275; i < 1278; ++i) bars[i] = {nan, nan, nan, nan, nan};
    return bars;
}

// Every output of both at bars [from, to); the first difference of each output fails.
void expectSameBits(Indicator& fused, Indicator& general, int from, int to) {
    ASSERT_EQ(fused.getOutputCount(), general.getOutputCount());
    EXPECT_EQ(fused.context.firstValidBar, general.context.firstValidBar);
    for (int o = 0; o < fused.getOutputCount(); ++o)
        for (int bar = from; bar < to; ++bar)
            if (!sameBits(valueAt(fused, o, bar), valueAt(general, o, bar))) {
                ADD_FAILURE() << "output " << o << " bar " << bar << ": " << valueAt(fused, o, bar) << " fused, "
                              << valueAt(general, o, bar) << " through the series";
                break;
            }
}

// Every held position of two rings, element by element through `fields`: the same bits and
// the same end. The first difference fails.
template <typename T, typename Fields>
void expectSameRing(const Velmor::Util::SequentialBuffer<T>& fused, const Velmor::Util::SequentialBuffer<T>& general,
                    const std::string& what, Fields fields) {
    ASSERT_EQ(fused.end, general.end) << what;
    for (int p = fused.oldest(); p < fused.end; ++p) {
        const std::vector<double> a = fields(fused.at(p)), b = fields(general.at(p));
        for (size_t f = 0; f < a.size(); ++f)
            if (!sameBits(a[f], b[f])) {
                ADD_FAILURE() << what << " field " << f << " position " << p << ": " << a[f] << " fused, " << b[f]
                              << " through the series";
                return;
            }
    }
}

// What the two leave for later bars to continue from: every series' cache and every window
// node's ring (inputs, results, and the deviations' running means) and the SAR's trend
// entries, over all they hold.
void expectSameState(Indicator& fused, Indicator& general) {
    std::vector<CAssignExpr*> fusedSeries, generalSeries;
    for (int i = 0; i < fused.getAssignmentCount(); ++i) fusedSeries.push_back(fused.getAssignment(i).get());
    for (int i = 0; i < fused.getOutputCount(); ++i) fusedSeries.push_back(fused.getOutput(i).get());
    for (int i = 0; i < general.getAssignmentCount(); ++i) generalSeries.push_back(general.getAssignment(i).get());
    for (int i = 0; i < general.getOutputCount(); ++i) generalSeries.push_back(general.getOutput(i).get());
    ASSERT_EQ(fusedSeries.size(), generalSeries.size());
    const auto cacheValue = [](const ASSIGNBUF& e) { return std::vector<double>{e.value}; };
    for (size_t i = 0; i < fusedSeries.size(); ++i) {
        const std::string name = "series " + std::to_string(i);
        expectSameRing(fusedSeries[i]->cache, generalSeries[i]->cache, name + " cache", cacheValue);
        if (auto* sar = dynamic_cast<const CSarExpr*>(&fusedSeries[i]->formula()))
            expectSameRing(sar->entries, dynamic_cast<const CSarExpr&>(generalSeries[i]->formula()).entries,
                           name + " trend", [](const SARBUF& e) {
                               return std::vector<double>{static_cast<double>(e.rising), e.sar, e.extreme, e.factor};
                           });
        std::vector<const CRangeExpr*> a, b;
        fusedSeries[i]->formula().collectWindows(a);
        generalSeries[i]->formula().collectWindows(b);
        ASSERT_EQ(a.size(), b.size()) << name;
        for (size_t w = 0; w < a.size(); ++w) {
            const std::string what = name + " window " + std::to_string(w);
            expectSameRing(a[w]->entries, b[w]->entries, what,
                           [](const RANGEBUF& e) { return std::vector<double>{e.value, e.result}; });
            if (auto* stdA = dynamic_cast<const CStdExpr*>(a[w]))
                expectSameRing(stdA->meanSeries, dynamic_cast<const CStdExpr&>(*b[w]).meanSeries, what + " means",
                               [](const STDBUF& e) { return std::vector<double>{e.mean}; });
            if (auto* devA = dynamic_cast<const CAvedevExpr*>(a[w]))
                expectSameRing(devA->meanSeries, dynamic_cast<const CAvedevExpr&>(*b[w]).meanSeries, what + " means",
                               cacheValue);
        }
    }
}

}  // namespace

TEST(FusedRuns, EqualTheSeriesOwnEvaluationBitForBit) {
    const std::vector<Bar> bars = fusedFixture();
    const FusedCase cases[] = {
        fusedCase<COBVIndicator>("OBV"), fusedCase<CMTMIndicator>("MTM"), fusedCase<CROCIndicator>("ROC"),
        fusedCase<CWRIndicator>("WR"),   fusedCase<CDMIIndicator>("DMI"), fusedCase<CBOLLIndicator>("BOLL"),
        fusedCase<CMAIndicator>("MA"),   fusedCase<CEMAIndicator>("EMA"), fusedCase<CRSIIndicator>("RSI"),
        fusedCase<CMACDIndicator>("MACD"), fusedCase<CTRIXIndicator>("TRIX"),
        fusedCase<CCCIIndicator>("CCI"), fusedCase<CSARIndicator>("SAR"),
        // MA's windows step together only once all of them lie within the run: a window of one
        // bar (its input, also right after the NaN gap), one longer than most of a run, and
        // one switched off (no bar steps together).
        fusedCase<CMAIndicator>("MA(1:3:120:250)"), fusedCase<CMAIndicator>("MA(5:0:20:60)"),
    };
    for (const FusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("cn.BTC.15m.") + c.name;
        int* taken = nullptr;
        std::shared_ptr<Indicator> fused = c.make(key, taken);
        std::shared_ptr<Indicator> general = IndicatorManager::createIndicator(IndicatorNamedObject(key));
        general->fusedRuns = false;

        // From scratch over 1,200 bars (the ring wrapped), the flat stretches and the zeros.
        auto series = buffer(std::vector<Bar>(bars.begin(), bars.begin() + 1200));
        fused->evaluate(series);
        general->evaluate(series);
        expectSameBits(*fused, *general, series->oldest(), series->end);
        expectSameState(*fused, *general);
        const int takenFromScratch = *taken;
        EXPECT_GT(takenFromScratch, 0);

        // Bar after bar: each arrives at its open, then is rewritten to its final values.
        for (size_t i = 1200; i < 1260; ++i) {
            const Bar& bar = bars[i];
            append(*series, {bar.open, bar.open, bar.open, bar.open, 0});
            fused->evaluate(series);
            general->evaluate(series);
            expectSameBits(*fused, *general, series->end - 2, series->end);
            rewriteLast(*series, bar);
            fused->evaluate(series);
            general->evaluate(series);
            expectSameBits(*fused, *general, series->end - 2, series->end);
            if (::testing::Test::HasFailure()) return;
        }
        expectSameState(*fused, *general);
        // Every update was one short fused run, not a run from scratch.
        EXPECT_EQ(*taken, takenFromScratch + 120);

        // Forty bars at once, through the NaN gap, then every held bar again.
        for (size_t i = 1260; i < bars.size(); ++i) append(*series, bars[i]);
        fused->evaluate(series);
        general->evaluate(series);
        expectSameBits(*fused, *general, series->oldest(), series->end);
        expectSameState(*fused, *general);
        if (::testing::Test::HasFailure()) return;
    }
}
