#pragma once
// Indicators of traded volume: VOLUME (the volumes as columns with two averages), OBV
// (running sum of signed volumes from the first computed bar, so only its changes carry
// meaning) and VR (volume of rising against falling bars).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CVOLUMEIndicator);
VELMOR_DECLARE_FUSED_INDICATOR(COBVIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *close_, *previousClose_, *volume_, *signedVolume_, *level_, *average_;
        CRefExpr* shift_;
        CSumExpr* sum_;
        CMaExpr* mean_;);
VELMOR_DECLARE_INDICATOR(CVRIndicator);

}  // namespace NData
}  // namespace Velmor
