#pragma once
// Indicators that compare each bar with the one before: DMI (directional movement: PDI, MDI,
// ADX, ADXR, every smoothing an EXPMEMA), BRAR (sentiment ratios) and EMV (ease of movement).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CDMIIndicator);
VELMOR_DECLARE_INDICATOR(CBRARIndicator);
VELMOR_DECLARE_INDICATOR(CEMVIndicator);

}  // namespace NData
}  // namespace Velmor
