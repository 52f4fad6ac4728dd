#pragma once
// Parabolic stop and reverse over the bars' highs and lows. A rising SAR trails below the
// price and accelerates toward each new high; when a low crosses it, it turns to falling
// and restarts at the highest high of the look-back bars (and the other way round).
//
// Threading: UI thread only.

#include <cstdint>

#include "core/SequentialBuffer.h"
#include "indicators/CExpr.h"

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

}  // namespace NData
}  // namespace Velmor
