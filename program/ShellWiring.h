#pragma once
// The composition of the windows: what the main frame is given of the windows above the
// shell (the spot and futures folders, the chart engine's), the windows the chart manager
// makes through the factories it is given (ChartWindowFactories), how the splash finds the
// main frame, where the futures switch refusals are shown and how the login window opens
// when a session expires. The entry point makes it once, after the data layer exists and
// before the application starts, beside the composition root (which is built without the
// windows), and keeps it until the data layer is gone; its destructor takes back what it
// handed out.
//
// Threading: UI thread only.

#include "app/MainFrameFactories.h"
#include "app/ShellWindowHooks.h"
#include "chart/ChartWindowFactories.h"

namespace Velmor {

class ShellWiring {
public:
    // Fills the main frame's factories and hands the chart manager (made now) its window
    // factories.
    ShellWiring();
    ~ShellWiring();
    ShellWiring(const ShellWiring&) = delete;
    ShellWiring& operator=(const ShellWiring&) = delete;

private:
    // The windows of the spot and futures folders, and the chart engine's, for the main frame;
    // the chart's own set is filled on the way.
    MainFrameFactories tradeWindowFactories();

    Chart::ChartWindowFactories charts_;
    ShellWindowHooks windowHooks_;
};

}  // namespace Velmor
