#pragma once
// The chart engine's part of the composition root: the chart templates and the chart
// manager's place in the data layer's life.
// - Frames made from start-up on take their chart-template slot from the template registry
//   (attachFrames, once the data layer has made the frame manager).
// - Teardown: the chart manager, and with it the chart's pooled drawing objects, goes first
//   of the data layer's objects (managerRelease); a template save still on its way is
//   written before the key store's final commit (templateFlush).
// The template registry itself comes in with the start-up loads (LoadTemplateConfigTask).
// The windows the chart makes are the shell's part (program/ShellWiring).
//
// Threading: UI thread only.

#include <functional>

namespace Velmor {
namespace TASK {

class ChartWiring {
public:
    ChartWiring() = default;
    ~ChartWiring();
    ChartWiring(const ChartWiring&) = delete;
    ChartWiring& operator=(const ChartWiring&) = delete;

    // Gives the frame manager the template registry's slots for the frames it makes.
    void attachFrames();

    // Destroys the chart manager and frees the chart's drawing pools.
    static std::function<void()> managerRelease();
    // Writes the template saves still pending.
    static std::function<void()> templateFlush();
};

}  // namespace TASK
}  // namespace Velmor
