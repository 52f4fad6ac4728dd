#pragma once
// How the close changes: ROC (rate of change over N bars), PSY (share of rising bars) and
// TRIX (rate of change of a triple exponential average), each with its moving average.

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_FUSED_INDICATOR(CROCIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *close_, *shifted_, *change_, *average_;
        CRefExpr* shift_;
        CMaExpr* mean_;);
VELMOR_DECLARE_INDICATOR(CPSYIndicator);
VELMOR_DECLARE_FUSED_INDICATOR(CTRIXIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *triple_, *trix_, *average_;
        CRefExpr *shiftA_, *shiftB_;
        CEmaExpr *once_, *twice_, *thrice_;
        CMaExpr* mean_;);

}  // namespace NData
}  // namespace Velmor
