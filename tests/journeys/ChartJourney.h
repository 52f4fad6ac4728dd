#pragma once
// The chart journey: layout, period, a sub-chart indicator and its parameter, a drawn line;
// then a restart in the same application folder.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> chartJourney();

}  // namespace Journeys
}  // namespace Velmor
