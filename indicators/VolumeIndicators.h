#pragma once
// Indicators of traded volume: VOLUME (the volumes as columns with two averages), OBV
// (running sum of signed volumes from the first computed bar, so only its changes carry
// meaning) and VR (volume of rising against falling bars).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_INDICATOR(CVOLUMEIndicator);
VELMOR_DECLARE_INDICATOR(COBVIndicator);
VELMOR_DECLARE_INDICATOR(CVRIndicator);

}  // namespace NData
}  // namespace Velmor
