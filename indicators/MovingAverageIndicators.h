#pragma once
// Price-like lines drawn over the candles: four simple (MA) or exponential (EMA) averages of
// the close, the close line of the line chart with one average (HLC, shown as "CLOSE"), and
// Bollinger bands (BOLL).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_FUSED_INDICATOR(CMAIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr* lines_[4];
        CMaExpr* means_[4];);
VELMOR_DECLARE_FUSED_INDICATOR(CEMAIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr* lines_[4];
        CEmaExpr* means_[4];);
VELMOR_DECLARE_INDICATOR(CHLCIndicator);
VELMOR_DECLARE_FUSED_INDICATOR(CBOLLIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *deviation_, *middle_, *upper_, *lower_;
        CStdExpr* stdev_;
        CMaExpr* mean_;);

}  // namespace NData
}  // namespace Velmor
