#pragma once
// The 23 indicators computed again, independently of the engine: plain array code over all
// the given bars at once, written from the formulas' definitions (the window functions'
// warm-up and sliding rules, the division rule, the first valid bar set by the REFs).

#include <string>
#include <vector>

#include "tests/indicators/Bars.h"

namespace IndicatorTest {

using Series = std::vector<double>;

struct Expected {
    // Index (into the given bars) of the first bar at which every series can be computed;
    // outputs read 0 before it.
    int firstValid = 0;
    std::vector<Series> outputs;
};

// The indicator of the factory name with its applied parameter values, over the bars.
Expected reference(const std::string& name, const std::vector<int>& params, const std::vector<Bar>& bars);

// The 23 factory names with their default parameters.
struct Defaults {
    const char* name;
    std::vector<int> params;
};
const std::vector<Defaults>& allIndicators();

}  // namespace IndicatorTest
