// Formula nodes: the operators' rules, REF, the window functions' warm-up and sliding rules,
// named series and the SAR, each evaluated through an indicator as the engine does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "tests/indicators/TestSupport.h"

using namespace IndicatorTest;
using namespace Velmor::NData::Formula;
using Velmor::OS::Exception;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values of one formula at every bar of a series with these closes (NaN where the
// output has no value).
std::vector<double> run(const CExprPtr& formula, const std::vector<double>& values) {
    FormulaIndicator indicator;
    indicator.addOutput(output(L"X", kLine, kAutoColor, formula));
    indicator.evaluate(buffer(closes(values)));
    std::vector<double> out;
    for (int bar = 0; bar < static_cast<int>(values.size()); ++bar) out.push_back(valueAt(indicator, 0, bar));
    return out;
}

double at(const CExprPtr& formula) { return run(formula, {1})[0]; }

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(closeTo(actual[i], expected[i])) << "bar " << i << ": " << actual[i] << " expected " << expected[i];
}

}  // namespace

TEST(Operators, DivisionRule) {
    struct {
        double a, b, expected;
    } cases[] = {{0, 0, 0}, {0, 5, 0}, {0, kNaN, 0}, {5, 0, 1e6}, {-5, 0, -1e6}, {6, 3, 2}, {kNaN, 0, -1e6}};
    for (const auto& c : cases) EXPECT_TRUE(closeTo(at(div(num(c.a), num(c.b))), c.expected)) << c.a << " / " << c.b;
}

TEST(Operators, ComparisonsAndConditionsWithNaN) {
    EXPECT_EQ(at(gt(num(kNaN), num(1))), 0);
    EXPECT_EQ(at(lt(num(kNaN), num(1))), 0);
    EXPECT_EQ(at(eq(num(kNaN), num(kNaN))), 0);
    EXPECT_EQ(at(eq(num(2), num(2))), 1);
    EXPECT_EQ(at(gt(num(3), num(2))), 1);
    EXPECT_EQ(at(and_(num(kNaN), num(1))), 1);  // NaN counts as true
    EXPECT_EQ(at(and_(num(2), num(0))), 0);
    EXPECT_EQ(at(if_(num(kNaN), num(1), num(2))), 1);
    EXPECT_EQ(at(if_(num(0), num(1), num(2))), 2);
    EXPECT_EQ(at(max(num(kNaN), num(4))), 4);
    EXPECT_EQ(at(neg(abs(num(-3)))), -3);
}

TEST(Operators, AndAndIfEvaluateOnlyWhatTheyNeed) {
    auto second = std::make_shared<RecordingExpr>();
    EXPECT_EQ(at(and_(num(0), second)), 0);
    EXPECT_TRUE(second->bars.empty());

    // Over a run long enough to be computed in chunks, the branch that is never chosen is
    // still never asked for a bar it cannot give.
    std::vector<double> values(300);
    for (int i = 0; i < 300; ++i) values[static_cast<size_t>(i)] = 100 + i % 7;
    const auto out = run(if_(gt(close(), num(0)), close(), ref(close(), num(5000))), values);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], values[static_cast<size_t>(i)]) << i;
}

TEST(Ref, ShiftsAndRefusesBarsBeforeTheOldest) {
    // REF(CLOSE, 0) is CLOSE; REF(CLOSE, 2) has no value at the first two bars (skipped, so
    // the output reads 0 there) and then follows two bars behind.
    expectValues(run(ref(close(), num(0)), {3, 4, 5}), {3, 4, 5});
    expectValues(run(ref(close(), num(2)), {3, 4, 5, 6}), {0, 0, 3, 4});

    // A REF of the oldest held bar's predecessor throws, as does a negative shift.
    auto bars = buffer(closes({1, 2, 3}));
    StandardEvaluationContext context;
    context.series = bars;
    currentEvaluationContext = &context;
    EXPECT_THROW(ref(close(), num(1))->evaluate(0), Exception);
    EXPECT_EQ(ref(close(), num(1))->evaluate(2), 2);
    EXPECT_THROW(ref(close(), num(-1))->evaluate(1), Exception);
    currentEvaluationContext = nullptr;
}

TEST(WindowFunctions, WorkedExamples) {
    const std::vector<double> oneToSeven = {1, 2, 3, 4, 5, 6, 7};
    expectValues(run(ma(close(), num(5)), oneToSeven), {1, 1.5, 2, 2.5, 3, 4, 5});
    expectValues(run(ema(close(), num(3)), {1, 2, 3}), {1, 1.5, 2.25});
    expectValues(run(sma(close(), num(3), num(1)), {3, 6, 9}), {3, 4.5, 6});
    // A window longer than the bars so far divides by the bar count.
    expectValues(run(sma(close(), num(10), num(2)), {3, 6, 9}), {3, 7.5, 11});
    expectValues(run(sum(close(), num(2)), {1, 2, 3}), {1, 3, 5});
    expectValues(run(sum(close(), num(0)), {1, 2, 3, 4}), {1, 3, 6, 10});
    expectValues(run(stdev(close(), num(3)), {2, 4, 6}), {0, 1, std::sqrt(8.0 / 3.0)});
    expectValues(run(stdev(close(), num(2)), {2, 4, 6, 6}), {0, 1, 1, 0});
    expectValues(run(hhv(close(), num(3)), {1, 5, 2, 3, 0, 1}), {1, 5, 5, 5, 3, 3});
    expectValues(run(llv(close(), num(2)), {4, 5, 2, 3, 9}), {4, 4, 2, 2, 3});
    expectValues(run(count(gt(close(), num(2)), num(3)), {3, 1, 5, 6, 0}), {1, 1, 2, 2, 2});
    // EXPMEMA: the mean of the bars so far while n <= N, then exponential.
    expectValues(run(expmema(close(), num(2)), {2, 4, 7}), {2, 3, 3 + (7 - 3) * 2.0 / 3.0});
    // AVEDEV of 1, 2, 6: mean 3, deviations 2, 1, 3.
    expectValues(run(avedev(close(), num(3)), {1, 2, 6}), {0, 0.5, 2});
}

TEST(WindowFunctions, AWindowOfZeroHasNoValue) {
    const std::vector<double> values = {1, 2, 3, 4};
    const CExprPtr zeroWindows[] = {ma(close(), num(0)),     ema(close(), num(0)),  sma(close(), num(0), num(1)),
                                    hhv(close(), num(0)),    llv(close(), num(0)),  count(close(), num(0)),
                                    stdev(close(), num(0)), avedev(close(), num(0))};
    for (const CExprPtr& node : zeroWindows)
        for (double v : run(node, values)) EXPECT_TRUE(std::isnan(v));
}

TEST(WindowFunctions, AFlatWindowAveragesExactly) {
    // The running mean alone would leave rounding in a flat stretch (2400 drifts at the ninth
    // bar); an exactly flat window must give its value, after volatile bars too.
    std::vector<double> values(40, 2400.0);
    for (int i = 0; i < 12; ++i) values[static_cast<size_t>(i)] = 2400.0 + (i % 3) * 0.1 - 0.07 * i;
    const auto out = run(ma(close(), num(14)), values);
    for (int i = 26; i < 40; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 2400.0) << i;
    const auto fromStart = run(ma(close(), num(60)), std::vector<double>(40, 2400.0));
    for (double v : fromStart) EXPECT_EQ(v, 2400.0);
    // A sliding sum whose window has become zeros is 0, not the remainder of taking 0.1,
    // 0.2 and 0.3 off again (1.1e-16).
    const auto sums = run(sum(close(), num(2)), {0.1, 0.2, 0.3, 0, 0, 0});
    EXPECT_EQ(sums[4], 0.0);
    EXPECT_EQ(sums[5], 0.0);
    EXPECT_EQ(run(sum(close(), num(3)), {0.7, 0.7, 0.7, 0.7})[3], 0.7 * 3);
}

TEST(NamedSeries, ReadsOnlyWhatWasComputed) {
    auto bars = buffer(closes({1, 2, 3, 4, 5, 6, 7, 8}));
    StandardEvaluationContext context;
    context.series = bars;
    currentEvaluationContext = &context;
    CAssignExpr series(L"X", close());
    series.computeAt(4);
    series.computeAt(7);
    EXPECT_EQ(series.evaluate(4), 5);
    EXPECT_EQ(series.evaluate(5), 0);  // skipped bars read 0
    EXPECT_EQ(series.evaluate(6), 0);
    EXPECT_EQ(series.evaluate(7), 8);
    EXPECT_THROW(series.evaluate(8), Exception);  // after the newest cached bar
    EXPECT_THROW(series.computeAt(-1), Exception);
    series.reset();
    EXPECT_THROW(series.evaluate(4), Exception);
    currentEvaluationContext = nullptr;
}

TEST(NamedSeries, RangeOutputShowsItsWindowOnceRead) {
    FormulaIndicator indicator;
    auto n = indicator.addParameter(parameter(L"N", 0, 100, 5));
    auto line = indicator.addOutput(rangeOutput(L"MA", kLine, kAutoColor, ma(close(), n)));
    EXPECT_EQ(line->getName(), L"MA");
    indicator.evaluate(buffer(closes({1, 2, 3})));
    EXPECT_EQ(line->getName(), L"MA5");
    indicator.reset();
    EXPECT_EQ(line->getName(), L"MA5");  // keeps its name until the window is read again
}

TEST(Sar, StartsAtTheLowAndReversesToTheLookBackExtreme) {
    // Rising over three bars, then a low under the SAR: it turns to falling at the highest high
    // of the last four bars (this one included).
    const std::vector<Bar> bars = {{10, 11, 9, 10, 1}, {10, 12, 10, 11, 1}, {11, 15, 11, 14, 1},
                                   {14, 14.5, 13, 13, 1}, {13, 13, 8, 8, 1}};
    FormulaIndicator indicator;
    indicator.addOutput(output(L"SAR", kDots, kAutoColor, sar(num(4), num(2), num(2), num(20))));
    indicator.evaluate(buffer(bars));
    // Bar 0: the low. Bar 1: 9 + 0.02 * (11 - 9), new high 12 (factor 0.04). Bar 2: s + 0.04 *
    // (12 - s), new high 15 (factor 0.06). Bar 3: s + 0.06 * (15 - s), no new high.
    double s = 9;
    EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 0), s);
    s = s + 0.02 * (11 - s);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 1), s);
    s = s + 0.04 * (12 - s);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 2), s);
    s = s + 0.06 * (15 - s);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 3), s);
    EXPECT_DOUBLE_EQ(valueAt(indicator, 0, 4), 15);  // the low 8 crossed it: highest high of bars 1..4
}
