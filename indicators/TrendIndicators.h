#pragma once
// Trend followers: SAR (parabolic stop and reverse with fixed arguments, no parameters) and
// BBI (mean of four moving averages of the close).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

class CSarExpr;

VELMOR_DECLARE_FUSED_INDICATOR(CSARIndicator,
        /* The node of the fused run and its series. */
        CAssignExpr* line_;
        CSarExpr* sar_;);
VELMOR_DECLARE_INDICATOR(CBBIIndicator);

}  // namespace NData
}  // namespace Velmor
