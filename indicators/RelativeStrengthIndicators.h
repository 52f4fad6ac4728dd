#pragma once
// Relative-strength oscillators: RSI over three periods, StochRSI (stochastic of the RSI with
// a signal line), WR (Williams %R over two periods, 0 at the high and 100 at the low) and CCI
// (commodity channel index).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CRSIIndicator);
VELMOR_DECLARE_INDICATOR(CSTOCHRSIIndicator);
VELMOR_DECLARE_INDICATOR(CWRIndicator);
VELMOR_DECLARE_INDICATOR(CCCIIndicator);

}  // namespace NData
}  // namespace Velmor
