#pragma once
// Moving-average and momentum oscillators: MACD (difference of two exponential averages,
// its signal line and bars), DMA (difference of two simple averages and its average), MTM
// (momentum and its average) and KDJ (stochastic K, D and J).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_FUSED_INDICATOR(CMACDIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *dif_, *dea_, *bars_;
        CEmaExpr *fast_, *slow_, *signal_;);
VELMOR_DECLARE_INDICATOR(CDMAIndicator);
VELMOR_DECLARE_FUSED_INDICATOR(CMTMIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *close_, *shifted_, *change_, *average_;
        CRefExpr* shift_;
        CMaExpr* mean_;);
VELMOR_DECLARE_INDICATOR(CKDJIndicator);

}  // namespace NData
}  // namespace Velmor
