#pragma once
// Relative-strength oscillators: RSI over three periods, StochRSI (stochastic of the RSI with
// a signal line), WR (Williams %R over two periods, 0 at the high and 100 at the low) and CCI
// (commodity channel index).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_FUSED_INDICATOR(CRSIIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *previousClose_, *change_, *lines_[3];
        CRefExpr* shift_;
        CSmaExpr *rises_[3], *moves_[3];);
VELMOR_DECLARE_INDICATOR(CSTOCHRSIIndicator);
VELMOR_DECLARE_FUSED_INDICATOR(CWRIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *highest_, *highest1_, *lowest_, *lowest1_, *wr1_, *wr2_;
        CHhvExpr *hhv_, *hhv1_;
        CLlvExpr *llv_, *llv1_;);
VELMOR_DECLARE_FUSED_INDICATOR(CCCIIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *typical_, *cci_;
        CMaExpr* mean_;
        CAvedevExpr* deviation_;);

}  // namespace NData
}  // namespace Velmor
