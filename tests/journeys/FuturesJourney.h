#pragma once
// The futures journey: transfer, a limit long, its profit with the price, the close, and the
// lever and margin-mode switches refused with the position and accepted without.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> futuresJourney();

}  // namespace Journeys
}  // namespace Velmor
