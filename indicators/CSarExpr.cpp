/*
 * Computes the parabolic SAR bar by bar, each bar building on the trend, extreme and factor that
 * entries holds for the bar before, so bars have to be taken in ascending order. evaluate() goes
 * through compute(), which can also start the series. evaluateSpan() fetches the prices of the
 * whole run first, then takes stepRun() if the previous entry is held and compute() otherwise.
 * Both write the same entries, so a change to the rules belongs in both.
 */
#include "indicators/CSarExpr.h"

#include <algorithm>

#include "core/Exception.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"
#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {

double CSarExpr::evaluate(int bar) {
    const EvaluationContext& context = evaluationContext();
    const double high = context.getHigh(bar);
    return compute(bar, high, context.getLow(bar));
}

void CSarExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    SpanScratch::Frame highs, lows;
    const EvaluationContext& context = evaluationContext();
    context.getPrices(PriceField::High, from, count, highs.data());
    context.getPrices(PriceField::Low, from, count, lows.data());
    const int first = context.firstValidBar;
    // Only compute() can seed the first valid bar. This call also reads the parameters, which
    // stepRun() relies on.
    if (!canStepRun(from, count, first)) {
        for (int k = 0; k < count; ++k) out[k] = compute(from + k, highs[k], lows[k]);
        return;
    }
    // A reversal looks back over the highs or lows of the last bars, those before the run
    // through the context (which throws for a bar it does not hold).
    struct SpanPrices {
        const EvaluationContext& context;
        const double* highs;
        const double* lows;
        int from;
        double high(int bar) const { return bar >= from ? highs[bar - from] : context.getHigh(bar); }
        double low(int bar) const { return bar >= from ? lows[bar - from] : context.getLow(bar); }
    };
    stepRun(from, count, first, SpanPrices{context, highs.data(), lows.data(), from},
            [out, from](int bar, double sar) { out[bar - from] = sar; });
}

void CSarExpr::readParameters() {
    // The look-back doubles as the flag for parameters already read. They are taken at bar 0 and
    // hold for the whole series; a step of 2 becomes 0.02.
    if (lookback != 0) return;
    lookback = truncateToInt(a_->evaluate(0));
    initialStep = b_->evaluate(0) / 100;
    step = c_->evaluate(0) / 100;
    maxStep = d_->evaluate(0) / 100;
}

double CSarExpr::compute(int bar, double h, double l) {
    readParameters();
    holdUpTo(entries, bar);
    if (entries.isEmpty()) throw OS::Exception();
    const EvaluationContext& context = evaluationContext();
    const int first = context.firstValidBar;
    SARBUF& entry = entries.at(bar);
    // The first valid bar starts a rising SAR at its low, also when it is computed again.
    if (first == -1 || bar <= first) {
        entry = SARBUF{1, l, h, initialStep};
        return l;
    }
    const SARBUF p = entries.at(bar - 1);
    // With a SAR of 10, an extreme of 12 and a factor of 0.02 the SAR moves to 10.04.
    double sar = p.sar + p.factor * (p.extreme - p.sar);
    // A look-back of 4 at bar 20 starts at bar 17; the bar itself is the fourth.
    const int windowStart = std::max(first, bar - lookback + 1);
    SARBUF e = p;
    if (p.rising) {
        e.rising = 1;
        if (h > p.extreme) {
            e.extreme = h;
            e.factor = std::min(p.factor + step, maxStep);
        }
        // A low equal to the SAR does not turn it. A reversal replaces the extreme and factor set
        // just above.
        if (l < sar) {
            e.rising = 0;
            sar = h;
            for (int j = windowStart; j < bar; ++j) sar = std::max(sar, context.getHigh(j));
            e.extreme = l;
            e.factor = initialStep;
        }
    } else {
        e.rising = 0;
        if (l < p.extreme) {
            e.extreme = l;
            e.factor = std::min(p.factor + step, maxStep);
        }
        if (h > sar) {
            e.rising = 1;
            sar = l;
            for (int j = windowStart; j < bar; ++j) sar = std::min(sar, context.getLow(j));
            e.extreme = h;
            e.factor = initialStep;
        }
    }
    e.sar = sar;
    entry = e;
    return sar;
}

void CSarExpr::reset() {
    COpABCDExpr::reset();
    lookback = 0;
}

}  // namespace NData
}  // namespace Velmor
