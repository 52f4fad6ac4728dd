#pragma once
// Trend followers: SAR (parabolic stop and reverse with fixed arguments, no parameters) and
// BBI (mean of four moving averages of the close).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CSARIndicator);
VELMOR_DECLARE_INDICATOR(CBBIIndicator);

}  // namespace NData
}  // namespace Velmor
