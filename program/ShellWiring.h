#pragma once
// The composition of the windows: what the main frame is given of the windows above the
// shell (the spot and futures folders), how the splash finds the main frame, where the
// futures switch refusals are shown and how the login window is opened. The entry point
// calls wireShell() once, after the data layer exists and before the application starts.
//
// Threading: UI thread only.

#include "app/MainFrameFactories.h"

namespace Velmor {

// The windows of the spot and futures folders, and the chart engine's, for the main frame.
MainFrameFactories tradeWindowFactories();

void wireShell();

}  // namespace Velmor
