// The evaluation loop: the first valid bar, incremental re-evaluation of the newest bar and
// of appended ones, reset, the ring of 1,024 bars, and bars that cannot be computed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/indicators/TestSupport.h"

using namespace IndicatorTest;
using namespace Velmor::NData::Formula;
using Velmor::OS::Exception;

namespace {

std::vector<double> ramp(int count, double from = 100) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i);
    return v;
}

// REF(CLOSE, 1) as the first named series, then an output over it and a moving average.
struct ShiftedIndicator {
    ShiftedIndicator() {
        auto previous = indicator.addAssignment(assign(L"REF_CLOSE_1", ref(close(), num(1))));
        indicator.addOutput(output(L"DIFF", kLine, kAutoColor, sub(close(), previous)));
        indicator.addOutput(output(L"MA", kLine, kAutoColor, ma(close(), num(3))));
    }
    FormulaIndicator indicator;
};

}  // namespace

TEST(Evaluation, FirstValidBarFollowsTheFirstComputableBar) {
    ShiftedIndicator s;
    auto bars = buffer(closes(ramp(1500)));  // the ring holds bars 476..1499
    s.indicator.evaluate(bars);
    EXPECT_EQ(s.indicator.context.firstValidBar, 477);
    EXPECT_EQ(valueAt(s.indicator, 0, 476), 0);  // skipped: outputs read 0
    EXPECT_EQ(valueAt(s.indicator, 1, 476), 0);
    EXPECT_EQ(valueAt(s.indicator, 0, 477), 1);
    EXPECT_EQ(valueAt(s.indicator, 1, 477), 577);  // the mean starts at the first valid bar
    EXPECT_EQ(valueAt(s.indicator, 1, 1499), 1598);
    EXPECT_THROW(s.indicator.getOutput(0)->evaluate(400), Exception);  // not held
    EXPECT_THROW(s.indicator.getOutput(0)->evaluate(1500), Exception);  // not computed
}

TEST(Evaluation, ComputesTheNewestBarAgainAndTheAppendedOnes) {
    FormulaIndicator indicator;
    auto recorder = std::make_shared<RecordingExpr>();
    indicator.addOutput(output(L"X", kLine, kAutoColor, recorder));
    indicator.addOutput(output(L"MA", kLine, kAutoColor, ma(close(), num(3))));
    auto bars = buffer(closes(ramp(40)));
    indicator.evaluate(bars);
    EXPECT_EQ(recorder->bars.size(), 40u);

    recorder->bars.clear();
    indicator.evaluate(bars);  // nothing new: only the newest bar again
    EXPECT_EQ(recorder->bars, std::vector<int>{39});

    recorder->bars.clear();
    rewriteLast(*bars, {0, 0, 0, 500, 1});
    append(*bars, {0, 0, 0, 600, 1});
    indicator.evaluate(bars);
    EXPECT_EQ(recorder->bars, (std::vector<int>{39, 40}));
    EXPECT_EQ(valueAt(indicator, 0, 39), 500);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 1, 39), (137 + 138 + 500) / 3.0);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 1, 40), (138 + 500 + 600) / 3.0);
    EXPECT_EQ(valueAt(indicator, 1, 38), 137);  // older bars untouched
}

TEST(Evaluation, ResetStartsAgainAtTheOldestHeldBar) {
    ShiftedIndicator s;
    auto bars = buffer(closes(ramp(1100)));
    s.indicator.evaluate(bars);
    ASSERT_EQ(s.indicator.context.firstValidBar, 77);
    s.indicator.reset();
    EXPECT_EQ(s.indicator.context.firstValidBar, -1);
    EXPECT_THROW(s.indicator.getOutput(0)->evaluate(500), Exception);
    append(*bars, {0, 0, 0, 5000, 1});  // the oldest held bar is now 77
    s.indicator.evaluate(bars);
    EXPECT_EQ(s.indicator.context.firstValidBar, 78);
    EXPECT_EQ(valueAt(s.indicator, 0, 77), 0);
    EXPECT_EQ(valueAt(s.indicator, 0, 1100), 5000 - 1199);
}

TEST(Evaluation, MoreNewBarsThanTheRingHoldsStartAgain) {
    // Two evaluations with more than 1,024 bars between them: the computed bars do not reach
    // the held ones, so the indicator starts again rather than continue from bars it lost.
    ShiftedIndicator incremental;
    auto bars = buffer(closes(ramp(100)));
    incremental.indicator.evaluate(bars);
    for (double c : ramp(1100, 5000)) append(*bars, {c, c, c, c, 1});
    incremental.indicator.evaluate(bars);

    ShiftedIndicator fresh;
    fresh.indicator.evaluate(bars);
    EXPECT_EQ(incremental.indicator.context.firstValidBar, fresh.indicator.context.firstValidBar);
    for (int bar = bars->oldest(); bar < bars->end; ++bar)
        for (int o = 0; o < 2; ++o) EXPECT_TRUE(sameBits(valueAt(incremental.indicator, o, bar), valueAt(fresh.indicator, o, bar))) << bar;
}

TEST(Evaluation, ABarThatCannotBeComputedEndsTheEvaluation) {
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "other exception" : "OS::Exception");
        FormulaIndicator indicator;
        auto recorder = std::make_shared<RecordingExpr>();
        indicator.addOutput(output(L"MA", kLine, kAutoColor, ma(close(), num(2))));
        indicator.addOutput(output(L"X", kLine, kAutoColor, recorder));
        auto bars = buffer(closes(ramp(10)));
        indicator.evaluate(bars);
        for (int i = 0; i < 5; ++i) append(*bars, {0, 0, 0, 200.0 + i, 1});
        recorder->failAt = 12;
        recorder->foreign = foreign;
        if (foreign)
            EXPECT_THROW(indicator.evaluate(bars), std::runtime_error);
        else
            EXPECT_THROW(indicator.evaluate(bars), Exception);
        EXPECT_EQ(indicator.getFailedBar(), 12);
        EXPECT_EQ(valueAt(indicator, 1, 11), 201);  // before it: computed
        for (int bar = 12; bar < 15; ++bar)
            for (int o = 0; o < 2; ++o) EXPECT_TRUE(std::isnan(valueAt(indicator, o, bar))) << bar;

        // The next evaluation starts again from the oldest bar; once the bar can be computed,
        // every bar has its value again.
        recorder->failAt = -1;
        recorder->bars.clear();
        indicator.evaluate(bars);
        EXPECT_EQ(recorder->bars.front(), 0);
        EXPECT_EQ(indicator.getFailedBar(), -1);
        EXPECT_EQ(valueAt(indicator, 1, 14), 204);
        EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 14), 203.5);
    }
}

TEST(Evaluation, WarmUpFailuresSkipBarsAndLeaveTheSeriesBeforeTheFailingOne) {
    FormulaIndicator indicator;
    indicator.addAssignment(assign(L"C", close()));
    indicator.addAssignment(assign(L"R", ref(close(), num(3))));
    indicator.addOutput(output(L"X", kLine, kAutoColor, close()));
    auto bars = buffer(closes(ramp(6)));
    indicator.evaluate(bars);
    EXPECT_EQ(indicator.context.firstValidBar, 3);
    EXPECT_EQ(indicator.getAssignment(0)->evaluate(1), 101);  // computed before the failure
    EXPECT_EQ(indicator.getAssignment(1)->evaluate(1), 0);    // the failing series reads 0
    EXPECT_EQ(valueAt(indicator, 0, 1), 0);                   // and the series after it

    // Skipped as the last bar, the failing series holds it (reading 0), the later ones not.
    FormulaIndicator last;
    last.addAssignment(assign(L"R", ref(close(), num(3))));
    last.addOutput(output(L"X", kLine, kAutoColor, close()));
    last.evaluate(buffer(closes(ramp(3))));
    EXPECT_EQ(last.getAssignment(0)->evaluate(2), 0);
    EXPECT_THROW(last.getOutput(0)->evaluate(2), Exception);

    // A series too short for any bar: every bar skipped, no first valid bar, no failure.
    FormulaIndicator shortOne;
    shortOne.addOutput(output(L"R", kLine, kAutoColor, ref(close(), num(12))));
    shortOne.evaluate(buffer(closes(ramp(5))));
    EXPECT_EQ(shortOne.context.firstValidBar, -1);
    EXPECT_EQ(shortOne.getFailedBar(), -1);
}

TEST(Evaluation, AnIndicatorWithoutOutputsCannotBeEvaluated) {
    FormulaIndicator indicator;
    indicator.addAssignment(assign(L"C", close()));
    EXPECT_THROW(indicator.evaluate(buffer(closes({1, 2}))), Exception);
    EXPECT_THROW(indicator.getOutput(0), Exception);
}

TEST(Evaluation, ASeriesReplacedByAShorterOneStartsAgain) {
    ShiftedIndicator s;
    s.indicator.evaluate(buffer(closes(ramp(50))));
    auto shorter = buffer(closes(ramp(20, 1000)));
    s.indicator.evaluate(shorter);
    EXPECT_EQ(s.indicator.context.firstValidBar, 1);
    EXPECT_EQ(valueAt(s.indicator, 1, 19), 1018);
    EXPECT_THROW(s.indicator.getOutput(0)->evaluate(30), Exception);  // nothing left from the longer one
}

namespace {

// Formulas whose runs take the quick paths: extremes over inputs with NaN, signed zeros and
// equal values, deviations, averages of one kind side by side (one reading another, one
// node shown twice) and the SAR.
void addRunFormulas(Indicator& indicator) {
    const double nan = std::nan("");
    auto rising = gt(close(), ref(close(), num(1)));
    // -0 after a rise, +0 otherwise: the extreme of equal zeros keeps the earliest one's sign.
    auto zeros = if_(rising, num(-0.0), num(0.0));
    // NaN below 95: an extreme never takes it, and a NaN input stays NaN.
    auto holes = if_(lt(close(), num(95)), num(nan), close());
    auto fast = indicator.addAssignment(assign(L"FAST", ema(close(), num(5))));
    auto lower = indicator.addAssignment(assign(L"LOWER", sub(close(), num(1))));
    auto shared = ma(close(), num(5));
    const CExprPtr outputs[] = {
        hhv(high(), num(10)),  llv(low(), num(10)),    hhv(holes, num(5)),      llv(holes, num(5)),
        hhv(zeros, num(4)),    llv(zeros, num(4)),     stdev(close(), num(20)), avedev(close(), num(14)),
        ema(lower, num(7)),    ema(fast, num(3)),      ema(close(), num(11)),   sma(close(), num(6), num(1)),
        sma(close(), num(12), num(2)), shared,         shared,                  expmema(close(), num(9)),
        sum(close(), num(0)),  sum(close(), num(3)),   count(rising, num(12)),  sar(num(4), num(2), num(2), num(20)),
    };
    for (const CExprPtr& formula : outputs) indicator.addOutput(output(L"X", kLine, kAutoColor, formula));
}

std::vector<Bar> runBars() {
    std::vector<Bar> bars;
    double price = 100;
    uint32_t seed = 11;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double r = static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
        // Falling stretches (the highest leaves the window), flat ones (equal extremes, a flat
        // window's deviation), rising ones, and a walk.
        const int phase = i % 97;
        if (phase < 12)
            price -= 0.75;
        else if (phase >= 20 && phase < 28)
            price += 0.5;
        else if (phase >= 28)
            price = std::max(90.0, price + (r - 0.5) * 4);
        bars.push_back({price, price + r * 2, price - (1 - r) * 2, price, 1 + r * 10});
    }
    return bars;
}

}  // namespace

TEST(Evaluation, RunsOfBarsGiveTheValuesOfBarByBar) {
    // The same formulas computed once over 700 bars (in runs) and bar after bar as they
    // arrive (each bar first at its open, then final): bit for bit the same at every bar.
    const std::vector<Bar> bars = runBars();
    FormulaIndicator runs, barByBar;
    addRunFormulas(runs);
    addRunFormulas(barByBar);
    auto series = std::make_shared<OHLCDataBuffer>();
    for (const Bar& bar : bars) {
        append(*series, {bar.open, bar.open, bar.open, bar.open, 0});
        barByBar.evaluate(series);
        rewriteLast(*series, bar);
        barByBar.evaluate(series);
    }
    runs.evaluate(buffer(bars));
    ASSERT_EQ(runs.context.firstValidBar, barByBar.context.firstValidBar);
    for (int o = 0; o < runs.getOutputCount(); ++o)
        for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar)
            if (!sameBits(valueAt(runs, o, bar), valueAt(barByBar, o, bar))) {
                ADD_FAILURE() << "output " << o << " bar " << bar << ": " << valueAt(runs, o, bar) << " in runs, "
                              << valueAt(barByBar, o, bar) << " bar by bar";
                break;
            }
    // The signed zeros and the holes did reach the extremes.
    bool negativeZero = false, hole = false;
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        negativeZero |= std::signbit(valueAt(runs, 4, bar));
        hole |= std::isnan(valueAt(runs, 2, bar));
    }
    EXPECT_TRUE(negativeZero);
    EXPECT_TRUE(hole);
}
