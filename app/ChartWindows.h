#pragma once
// What the shell gives the chart's windows and what it takes from them. The chart panels
// live below the shell: they get the program's control classes and the shell's loading
// animation through the hooks they offer, and the main frame gets the market panel, the
// detached chart window, the coin selector and the closing of a frame's chart popup.
// The composition root calls installChartWindows once, after the other windows' entries are
// filled (a detached chart window opens the futures display popup the main frame was given).
//
// Threading: UI thread only.

#include "app/MainFrameFactories.h"

namespace Velmor {

void installChartWindows(MainFrameFactories& factories);

}  // namespace Velmor
