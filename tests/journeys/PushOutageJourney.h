#pragma once
// Journey 8: the exchange's push side goes away and comes back; the runner's push-to-pixels
// and memory figures.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> pushOutageJourney();

}  // namespace Journeys
}  // namespace Velmor
