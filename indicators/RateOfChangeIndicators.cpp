/*
 * Measures change as a percentage, with formulas set up in the constructors and, for CROCIndicator
 * and CTRIXIndicator, a fused run that computes the same series bar by bar. The runs work through
 * pointers to the nodes inside those formulas, so running averages and caches are shared between
 * both ways of computing. A run therefore depends on what was stored for the bars before it, and
 * CTRIXIndicator checks this before it writes a series.
 */
#include "indicators/RateOfChangeIndicators.h"

#include <algorithm>

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CROCIndicator);
VELMOR_DEFINE_CLASS_ID(CPSYIndicator);
VELMOR_DEFINE_CLASS_ID(CTRIXIndicator);

CROCIndicator::CROCIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期变动率", 2, 120, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 60, 6));
    auto closeSeries = addAssignment(assign(L"CLOSE", close()));
    auto shifted = ref(close(), n);
    auto refCloseN = addAssignment(assign(L"REF_CLOSE_N", shifted));
    // The base is the earlier close: a move from 10 to 11 gives 10, a move from 11 back to 10
    // about -9.09.
    auto roc = addOutput(output(L"ROC", kLine, kAutoColor, mul(div(sub(closeSeries, refCloseN), refCloseN), num(100))));
    auto mean = ma(roc, m);
    auto maroc = addOutput(output(L"MAROC", kLine, kAutoColor, mean));
    close_ = closeSeries.get();
    shifted_ = refCloseN.get();
    change_ = roc.get();
    average_ = maroc.get();
    shift_ = static_cast<CRefExpr*>(shifted.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

bool CROCIndicator::computeFusedRun(int from, int count) {
    // Keeps the formula's order, dividing first and multiplying by 100 afterwards, so that both
    // ways round alike.
    return FusedRun::closeChangeRun(context, *close_, *shifted_, *change_, *average_, *shift_, *mean_, from, count,
                                    [](double c, double r) { return divide(c - r, r) * 100; });
}
std::wstring CROCIndicator::getName() const { return L"ROC"; }

// N is both the counting window and the divisor, also while fewer than N bars exist.
CPSYIndicator::CPSYIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期心理线", 2, 100, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 6));
    // Only a close strictly above the previous one counts, so an unchanged close is no rise. Seven
    // rises in 12 bars give 58.33; three rises in the first five bars, with N at 12, give 25.
    auto psy = addOutput(output(L"PSY", kLine, kAutoColor,
                                mul(div(count(gt(close(), ref(close(), num(1))), n), n), num(100))));
    addOutput(output(L"PSYMA", kLine, kAutoColor, ma(psy, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CPSYIndicator::getName() const { return L"PSY"; }

CTRIXIndicator::CTRIXIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期TRIX", 2, 100, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 9));
    // Each average takes the one before it as input, all three with the same N.
    auto once = ema(close(), n), twice = ema(once, n), thrice = ema(twice, n);
    auto mtr = addAssignment(assign(L"MTR", thrice));
    // One node serves the difference and the other the divisor. Both are kept, since the run takes
    // each distance from its own node.
    auto shiftA = ref(mtr, num(1)), shiftB = ref(mtr, num(1));
    auto trix = addOutput(output(L"TRIX", kLine, kAutoColor, mul(div(sub(mtr, shiftA), shiftB), num(100))));
    auto mean = ma(trix, m);
    auto matrix = addOutput(output(L"MATRIX", kLine, kAutoColor, mean));
    triple_ = mtr.get();
    trix_ = trix.get();
    average_ = matrix.get();
    shiftA_ = static_cast<CRefExpr*>(shiftA.get());
    shiftB_ = static_cast<CRefExpr*>(shiftB.get());
    once_ = static_cast<CEmaExpr*>(once.get());
    twice_ = static_cast<CEmaExpr*>(twice.get());
    thrice_ = static_cast<CEmaExpr*>(thrice.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

// The three averages' recurrences overlap from bar to bar; the shifted triple average is
// read from its cache, as written by this run or before it.
bool CTRIXIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    using Average = Window<CEmaExpr>;
    const int first = context.firstValidBar;
    const int a = shiftA_->shift, b = shiftB_->shift;
    // The run looks back at most this many bars. With both shifts at 1 and from at 100, the oldest
    // value needed is that of bar 99, which must exist and still be in the cache. With a reach of
    // 0 nothing older than the run is read, so the cache need not hold anything beforehand.
    const int reach = std::max(a, b);
    const auto& cache = triple_->cache;
    Prices bars;
    if (first < 0 || from <= first || std::min(a, b) < 0 || from - reach < context.getFirstIndex() ||
        (reach > 0 && !cache.holds(from - reach)) || !bars.hold(context, from, count) ||
        !Average::ready(*once_, from, count) || !Average::ready(*twice_, from, count) ||
        !Average::ready(*thrice_, from, count) || !Window<CMaExpr>::ready(*mean_, from, count))
        return false;
    const Cache triple(*triple_, from, count), trixSeries(*trix_, from, count), average(*average_, from, count);
    Average once(*once_, from, count), twice(*twice_, from, count), thrice(*thrice_, from, count);
    Window<CMaExpr> mean(*mean_, from, count);
    for (int bar = from; bar < from + count; ++bar) {
        // Evaluated from the inside out: the close steps once, its result steps twice, and that
        // steps thrice, all for the same bar.
        const double mtr = thrice(bar, twice(bar, once(bar, bars[bar].close, first), first), first);
        // Must precede the reads below: the following bars find their shifted value here, and a
        // shift of 0 would read this very bar.
        triple.set(bar, mtr);
        // A triple average rising from 10.0 to 10.1 gives 1.
        const double trix = divide(mtr - triple.get(bar - a), triple.get(bar - b)) * 100;
        trixSeries.set(bar, trix);
        average.set(bar, mean(bar, trix, first));
    }
    return true;
}
std::wstring CTRIXIndicator::getName() const { return L"TRIX"; }

}  // namespace NData
}  // namespace Velmor
