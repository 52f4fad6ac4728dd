#pragma once
// The journeys by name, each a table of steps.

#include <string>
#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

// The screen the journeys run on.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

using JourneySteps = std::vector<Step> (*)();
// Null for an unknown name.
JourneySteps findJourney(const std::string& name);
std::vector<std::string> journeyNames();

}  // namespace Journeys
}  // namespace Velmor
