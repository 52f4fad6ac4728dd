#pragma once
// Price-like lines drawn over the candles: four simple (MA) or exponential (EMA) averages of
// the close, the close line of the line chart with one average (HLC, shown as "CLOSE"), and
// Bollinger bands (BOLL).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CMAIndicator);
VELMOR_DECLARE_INDICATOR(CEMAIndicator);
VELMOR_DECLARE_INDICATOR(CHLCIndicator);
VELMOR_DECLARE_INDICATOR(CBOLLIndicator);

}  // namespace NData
}  // namespace Velmor
