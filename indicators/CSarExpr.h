#pragma once
// Parabolic stop and reverse over the bars' highs and lows. A rising SAR trails below the
// price and accelerates toward each new high; when a low crosses it, it turns to falling
// and restarts at the highest high of the look-back bars (and the other way round).
//
// Threading: UI thread only.

#include <algorithm>
#include <cstdint>

#include "core/SequentialBuffer.h"
#include "indicators/CExpr.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

struct SARBUF {
    uint8_t rising = 0;  // 1 while the SAR runs below the price
    double sar = 0;
    double extreme = 0;  // the extreme point of the current trend
    double factor = 0;   // the acceleration factor
};

class CSarExpr : public COpABCDExpr {
public:
    // A look-back bars, B initial step, C step, D maximum step (the steps in percent).
    using COpABCDExpr::COpABCDExpr;

    double evaluate(int bar) override;
    // Resets the operands and reads them again at the next evaluation; the entries stay
    // and are rewritten as bars are computed again.
    void reset() override;
    void evaluateSpan(int from, int count, double* out) override;
    bool leavesNoTrace() const override { return false; }

    // Whether stepRun() may compute bars [from, from + count): after the first valid bar,
    // with the bar before held. Reads the look-back and the steps first.
    bool canStepRun(int from, int count, int first) {
        readParameters();
        return first >= 0 && from > first && count > 0 && entries.holds(from - 1);
    }
    // The first bar whose prices stepRun() over a run from `from` reads: the look-back of a
    // reversal at its first bar.
    int firstPriceRead(int from, int first) const { return std::min(from, std::max(first, from - lookback + 1)); }
    // compute()'s rules over bars [from, from + count) once canStepRun() said so, with the
    // previous bar's entry carried from bar to bar: prices.high(bar) and prices.low(bar) for
    // the bars from firstPriceRead() on, out(bar, sar) taking each bar's value. Inline, so
    // that both run the rules with the prices read straight where they lie.
    template <typename Prices, typename Out>
    void stepRun(int from, int count, int first, const Prices& prices, Out out);

    int lookback = 0;  // 0 until read
    double initialStep = 0;
    double step = 0;
    double maxStep = 0;
    Util::SequentialBuffer<SARBUF> entries;

private:
    // Reads the look-back and the steps once (while the look-back is 0).
    void readParameters();
    double compute(int bar, double high, double low);
};

template <typename Prices, typename Out>
inline void CSarExpr::stepRun(int from, int count, int first, const Prices& prices, Out out) {
    holdRun(entries, from, count);
    SARBUF* ring = entries.data.data();
    const int mask = entries.mask;
    SARBUF p = ring[(from - 1) & mask];
    for (int bar = from; bar < from + count; ++bar) {
        const double h = prices.high(bar), l = prices.low(bar);
        double sar = p.sar + p.factor * (p.extreme - p.sar);
        const int windowStart = std::max(first, bar - lookback + 1);
        SARBUF e = p;
        if (p.rising) {
            if (h > p.extreme) {
                e.extreme = h;
                e.factor = std::min(p.factor + step, maxStep);
            }
            if (l < sar) {
                e.rising = 0;
                sar = h;
                for (int j = windowStart; j < bar; ++j) sar = std::max(sar, prices.high(j));
                e.extreme = l;
                e.factor = initialStep;
            }
        } else {
            if (l < p.extreme) {
                e.extreme = l;
                e.factor = std::min(p.factor + step, maxStep);
            }
            if (h > sar) {
                e.rising = 1;
                sar = l;
                for (int j = windowStart; j < bar; ++j) sar = std::min(sar, prices.low(j));
                e.extreme = h;
                e.factor = initialStep;
            }
        }
        e.sar = sar;
        ring[bar & mask] = e;
        p = e;
        out(bar, sar);
    }
}

}  // namespace NData
}  // namespace Velmor
