#pragma once
// What the shell gives the chart's windows and what it takes from them. The chart panels
// live below the shell: the set of window factories the chart manager is given gets the
// program's control classes, the shell's loading animation and the chart's own tool windows,
// and the main frame gets the market panel, the detached chart window, the coin selector and
// the closing of a frame's chart popup. The program's shell wiring calls putChartWindows
// once, after the main frame's other entries are filled (a detached chart window opens the
// futures display popup the main frame was given).
//
// Threading: UI thread only.

#include "app/MainFrameFactories.h"
#include "chart/ChartWindowFactories.h"

namespace Velmor {

void putChartWindows(MainFrameFactories& factories, Chart::ChartWindowFactories& charts);

}  // namespace Velmor
