/*
 * Relates the close, or a price derived from it, to its recent moves or range, with constructors
 * that describe the series as formulas. CRSIIndicator, CWRIndicator and CCCIIndicator can also
 * fill a run of bars directly: they check that the run can continue from the stored state, step
 * the formulas' own nodes over it and write each series' cache. CRSIIndicator does this bar by
 * bar, whereas the other two work in stages over scratch arrays indexed from the start of the run.
 * CSTOCHRSIIndicator has formulas only and shares the strength formula with CRSIIndicator.
 */
#include "indicators/RelativeStrengthIndicators.h"

#include <cmath>

#include "indicators/Formula.h"
#include "indicators/SpanScratch.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CRSIIndicator);
VELMOR_DEFINE_CLASS_ID(CSTOCHRSIIndicator);
VELMOR_DEFINE_CLASS_ID(CWRIndicator);
VELMOR_DEFINE_CLASS_ID(CCCIIndicator);

namespace {
// (SMA(MAX(d, 0), n, 1) / SMA(ABS(d), n, 1)) * 100 over the close's change d; the two
// averages into rises and moves where asked.
CExprPtr relativeStrength(const CExprPtr& change, const CExprPtr& n, CSmaExpr** rises = nullptr,
                          CSmaExpr** moves = nullptr) {
    // Falls enter the first average as 0 and the second with their size, so the ratio is the share
    // of rises in all movement. Averages of 0.3 and 0.5 give 60.
    auto rise = sma(max(change, num(0)), n, num(1)), move = sma(abs(change), n, num(1));
    // The pointers do not own the nodes; they last as long as the returned formula is kept.
    if (rises != nullptr) *rises = static_cast<CSmaExpr*>(rise.get());
    if (moves != nullptr) *moves = static_cast<CSmaExpr*>(move.get());
    return mul(div(rise, move), num(100));
}
}  // namespace

// The three lines share the one change series.
CRSIIndicator::CRSIIndicator(const std::string& key) : Indicator(key) {
    auto n1 = addParameter(parameter(L"N1", L"", L"周期相对强弱", 2, 120, 6));
    auto n2 = addParameter(parameter(L"N2", L"", L"周期相对强弱", 2, 250, 12));
    auto n3 = addParameter(parameter(L"N3", L"", L"周期相对强弱", 2, 500, 24));
    auto shifted = ref(close(), num(1));
    auto lc = addAssignment(assign(L"LC", shifted));
    auto change = addAssignment(assign(L"CLOSE_LC", sub(close(), lc)));
    // The call fills rises_[0] and moves_[0] while it builds the formula, which the output then
    // keeps alive.
    lines_[0] = addOutput(output(L"RSI1", kLine, kAutoColor, relativeStrength(change, n1, &rises_[0], &moves_[0]))).get();
    lines_[1] = addOutput(output(L"RSI2", kLine, kAutoColor, relativeStrength(change, n2, &rises_[1], &moves_[1]))).get();
    lines_[2] = addOutput(output(L"RSI3", kLine, kAutoColor, relativeStrength(change, n3, &rises_[2], &moves_[2]))).get();
    previousClose_ = lc.get();
    change_ = change.get();
    shift_ = static_cast<CRefExpr*>(shifted.get());
    IndicatorManager::applyParameters(this);
}

// The three lines' six averages of the one change, side by side.
bool CRSIIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    // The distance comes from the node, so the run follows the formula if that changes.
    const int shift = shift_->shift;
    Prices bars;
    // Prices are held from shift bars earlier because each bar also reads the close before it:
    // from 100, count 50 and shift 1 need bars 99 to 149.
    if (first < 0 || from <= first || shift < 0 || !bars.hold(context, from - shift, count + shift)) return false;
    // All three pairs are tested before any is stepped, so a refusal leaves no line ahead of the
    // others.
    for (int i = 0; i < 3; ++i)
        if (!SmaPair::ready(*rises_[i], *moves_[i], from, count)) return false;
    const Cache previous(*previousClose_, from, count), changes(*change_, from, count), line0(*lines_[0], from, count),
        line1(*lines_[1], from, count), line2(*lines_[2], from, count);
    SmaPair average0(*rises_[0], *moves_[0], from, count), average1(*rises_[1], *moves_[1], from, count),
        average2(*rises_[2], *moves_[2], from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const double c = bars[bar].close, lc = bars[bar - shift].close;
        previous.set(bar, lc);
        const double d = c - lc;
        changes.set(bar, d);
        // A fall from 10.5 to 10 gives up 0 and size 0.5. An unchanged close gives 0 for both, and
        // still has to be fed to the averages.
        const double up = d > 0 ? d : 0.0, size = std::fabs(d);
        double rise0, move0, rise1, move1, rise2, move2, q0, q1;
        average0(bar, up, size, first, rise0, move0);
        average1(bar, up, size, first, rise1, move1);
        average2(bar, up, size, first, rise2, move2);
        // Two of the three quotients are taken together; the third line divides by itself below.
        dividePair(rise0, move0, rise1, move1, q0, q1);
        line0.set(bar, q0 * 100);
        line1.set(bar, q1 * 100);
        line2.set(bar, divide(rise2, move2) * 100);
    }
    return true;
}
std::wstring CRSIIndicator::getName() const { return L"RSI"; }

CSTOCHRSIIndicator::CSTOCHRSIIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", 3, 100, 14));
    auto m = addParameter(parameter(L"M", 3, 100, 14));
    auto p1 = addParameter(parameter(L"P1", 2, 50, 3));
    auto p2 = addParameter(parameter(L"P2", 2, 50, 3));
    auto lc = addAssignment(assign(L"LC", ref(close(), num(1))));
    auto change = addAssignment(assign(L"CLOSE_LC", sub(close(), lc)));
    auto rsi = addAssignment(assign(L"RSI", relativeStrength(change, n)));
    // RSI is a ratio of running averages: over a flat market it is constant only up to
    // rounding, so its distances to the window's extremes are taken as spreads (rounding
    // reads 0, and 0 / 0 is 0).
    auto above = spread(rsi, llv(rsi, m));
    auto range = spread(hhv(rsi, m), llv(rsi, m));
    // The distances and the ranges are averaged separately and divided afterwards, so bars with a
    // wide range weigh more. Distances averaging 20 over ranges averaging 40 give 50.
    auto stoch = addOutput(output(L"STOCHRSI", kLine, kAutoColor,
                                  bounded(mul(div(ma(above, p1), ma(range, p1)), num(100)), 0, 100)));
    // Averages the bounded line, not the raw ratio.
    auto average = ma(stoch, p2);
    addOutput(rangeOutput(L"MA", kLine, kAutoColor, average, bounded(average, 0, 100)));
    IndicatorManager::applyParameters(this);
}
std::wstring CSTOCHRSIIndicator::getName() const { return L"StochRSI"; }

CWRIndicator::CWRIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期威廉指标", 2, 100, 10));
    auto n1 = addParameter(parameter(L"N1", L"", L"周期威廉指标", 2, 100, 6));
    auto hhvN = hhv(high(), n), hhvN1 = hhv(high(), n1);
    auto llvN = llv(low(), n), llvN1 = llv(low(), n1);
    auto highest = addAssignment(assign(L"HHV", hhvN));
    auto highest1 = addAssignment(assign(L"HHV1", hhvN1));
    auto lowest = addAssignment(assign(L"LLV", llvN));
    auto lowest1 = addAssignment(assign(L"LLV1", llvN1));
    // Measured down from the high, so a close at the high gives 0 and one at the low 100. A high
    // of 12, a low of 8 and a close of 11 give 25.
    auto wr1 = addOutput(output(L"WR1", kLine, kAutoColor,
                                bounded(mul(div(sub(highest, close()), sub(highest, lowest)), num(100)), 0, 100)));
    auto wr2 = addOutput(output(L"WR2", kLine, kAutoColor,
                                bounded(mul(div(sub(highest1, close()), sub(highest1, lowest1)), num(100)), 0, 100)));
    highest_ = highest.get();
    highest1_ = highest1.get();
    lowest_ = lowest.get();
    lowest1_ = lowest1.get();
    wr1_ = wr1.get();
    wr2_ = wr2.get();
    hhv_ = static_cast<CHhvExpr*>(hhvN.get());
    hhv1_ = static_cast<CHhvExpr*>(hhvN1.get());
    llv_ = static_cast<CLlvExpr*>(llvN.get());
    llv1_ = static_cast<CLlvExpr*>(llvN1.get());
    IndicatorManager::applyParameters(this);
}

// The four extremes over the run first, each at once over the highs or the lows; then the
// series and both lines.
bool CWRIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    Prices bars;
    // The scratch frames bound the length of a run. The tests cover all four extremes before the
    // first is run, since running one changes its node.
    if (first < 0 || from <= first || count > SpanScratch::kBars || !bars.hold(context, from, count) ||
        !Extremes<Greater>::ready(*hhv_, from, count) || !Extremes<Greater>::ready(*hhv1_, from, count) ||
        !Extremes<Less>::ready(*llv_, from, count) || !Extremes<Less>::ready(*llv1_, from, count))
        return false;
    // Entry k of each frame belongs to bar from + k.
    SpanScratch::Frame highs, lows, h, h1, l, l1;
    for (int k = 0; k < count; ++k) {
        const OHLCDataItem& b = bars[from + k];
        highs[k] = b.high;
        lows[k] = b.low;
    }
    // Both windows read the same highs, and likewise the same lows, so the prices are gathered
    // only once.
    Extremes<Greater>::run(*hhv_, from, count, first, highs.data(), h.data());
    Extremes<Greater>::run(*hhv1_, from, count, first, highs.data(), h1.data());
    Extremes<Less>::run(*llv_, from, count, first, lows.data(), l.data());
    Extremes<Less>::run(*llv1_, from, count, first, lows.data(), l1.data());
    const Cache highestN(*highest_, from, count), highestN1(*highest1_, from, count), lowestN(*lowest_, from, count),
        lowestN1(*lowest1_, from, count), wr1(*wr1_, from, count), wr2(*wr2_, from, count);
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const double c = bars[bar].close;
        highestN.set(bar, h[k]);
        highestN1.set(bar, h1[k]);
        lowestN.set(bar, l[k]);
        lowestN1.set(bar, l1[k]);
        // Same order of operations and same bounds as the WR1 formula.
        wr1.set(bar, clampValue(divide(h[k] - c, h[k] - l[k]) * 100, 0, 100));
        wr2.set(bar, clampValue(divide(h1[k] - c, h1[k] - l1[k]) * 100, 0, 100));
    }
    return true;
}
std::wstring CWRIndicator::getName() const { return L"WR"; }

CCCIIndicator::CCCIIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", 2, 100, 14));
    auto typ = addAssignment(assign(L"TYP", div(add(add(high(), low()), close()), num(3))));
    // The average and the deviation are separate nodes, each with a running mean of its own, and
    // the run has to advance both.
    auto mean = ma(typ, n);
    auto deviation = avedev(typ, n);
    // A typical price 0.3 above its average, with a mean deviation of 0.1, gives 0.3 / 0.0015 =
    // 200.
    auto cci = addOutput(output(L"CCI", kLine, kAutoColor, div(sub(typ, mean), mul(num(0.015), deviation))));
    typical_ = typ.get();
    cci_ = cci.get();
    mean_ = static_cast<CMaExpr*>(mean.get());
    deviation_ = static_cast<CAvedevExpr*>(deviation.get());
    IndicatorManager::applyParameters(this);
}

// The typical prices, their average and the deviation's means bar after bar; then the mean
// deviations, eight bars' windows at once over the typical prices laid out side by side,
// each added in window order as the deviation node adds them; then the index.
bool CCCIIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    constexpr int kLanes = FusedKernels::kLanes;
    constexpr int kReach = 512;  // the window and the run: at most 100 + 256 bars
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || !bars.hold(context, from, count) || !Window<CMaExpr>::ready(*mean_, from, count) ||
        !deviation_->canRunDirect(from, count))
        return false;
    const int N = deviation_->windowLength;
    auto& means = deviation_->meanSeries;
    // inputs needs room for N + count values, the rings are indexed with kMask below and so must
    // have that very mask, and the mean of bar from - 1 is the starting value of the recurrence.
    if (N <= 0 || N + count > kReach || deviation_->entries.mask != kMask || means.mask != kMask ||
        !means.holds(from - 1))
        return false;
    const Cache typical(*typical_, from, count), index(*cci_, from, count);
    Window<CMaExpr> mean(*mean_, from, count);
    holdRun(deviation_->entries, from, count);
    holdRun(means, from, count);
    RANGEBUF* entries = deviation_->entries.data.data();
    ASSIGNBUF* meanRing = means.data.data();
    // The inputs from the one that leaves the first bar's window on.
    double inputs[kReach];
    // inputs[i] belongs to bar base + i: with from 100 and N 14, entries 0 to 13 are bars 86 to 99
    // and the run's own prices start at 14. They are copied before the loop writes to the ring.
    // Near the start base can lie before the first valid bar; such entries are never used, because
    // windows are cut off at first.
    const int base = from - N;
    for (int bar = base; bar < from; ++bar) inputs[bar - base] = entries[bar & kMask].value;
    SpanScratch::Frame barMeans, typicals, averages, deviations;
    double m = meanRing[(from - 1) & kMask].value;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        // The number of valid bars up to and including this one.
        const int n = bar - first + 1;
        const OHLCDataItem& b = bars[bar];
        const double x = divide(b.high + b.low + b.close, 3);
        typical.set(bar, x);
        typicals[k] = x;
        averages[k] = mean(bar, x, first);
        // Up to N valid bars nothing leaves, and the mean is taken over n. After that inputs[k],
        // which is bar - N, drops out: with N 3, mean 10, 9 leaving and 12 entering, (30 - 9 + 12)
        // / 3 = 11.
        if (bar - N < first)
            m = ((n - 1) * m + x) / n;
        else
            m = (N * m - inputs[k] + x) / N;
        entries[bar & kMask].value = x;
        // Needed by the deviations below, and by later bars of this run once this price leaves
        // their window.
        inputs[bar - base] = x;
        meanRing[bar & kMask].value = m;
        barMeans[k] = m;
    }
    // Full windows kLanes bars at a time from the first on; the warm-up and the tail one at
    // a time.
    const int settled = std::min(count, std::max(0, first + N - from));
    const int blocks = (count - settled) / kLanes;
    if (blocks > 0) {
        double* sums = deviations.data() + settled;
        // Starts at the oldest price in the first full window handled here: for bar 14 with N 14,
        // that is bar 1.
        FusedKernels::sumsOfDistances(inputs + (from + settled - N + 1 - base), barMeans.data() + settled, N, blocks,
                                      sums);
        // Every window in the blocks is full, so N is the divisor throughout.
        for (int i = 0; i < blocks * kLanes; ++i) sums[i] /= N;
    }
    // Measures all prices of the window against the mean at its last bar, not against the means of
    // their own bars. The running mean must therefore be finished for the bar, which the loop
    // above has seen to.
    auto one = [&](int k) {
        const int bar = from + k;
        // In the warm-up the window reaches back to first and no further, which also makes the
        // divisor smaller.
        const int length = bar - N < first ? bar - first + 1 : N;
        double sum = 0;
        for (int j = bar - length + 1; j <= bar; ++j) sum += std::fabs(inputs[j - base] - barMeans[k]);
        deviations[k] = sum / length;
    };
    for (int k = 0; k < settled; ++k) one(k);
    // Picks up after the last whole block; without a block it starts right at settled.
    for (int k = settled + blocks * kLanes; k < count; ++k) one(k);
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        // The deviation has no series of its own, so it is stored in its node's ring beside the
        // input.
        entries[bar & kMask].result = deviations[k];
        // The factor scales the deviation before the division, as in the CCI formula, so the
        // rounding follows the same steps.
        index.set(bar, divide(typicals[k] - averages[k], 0.015 * deviations[k]));
    }
    return true;
}
std::wstring CCCIIndicator::getName() const { return L"CCI"; }

}  // namespace NData
}  // namespace Velmor
