#pragma once
// The spot strategy orders: one buy of each strategy kind the order window offers, seen in the
// trade panel's open orders of its kind and cancelled from there.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> strategyJourney();

}  // namespace Journeys
}  // namespace Velmor
