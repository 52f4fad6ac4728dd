#pragma once
// The chart engine's part of the composition root: the chart templates and the chart
// manager's place in the data layer's life.
// - Frames made from start-up on take their chart-template slot from the template registry
//   (attachFrames, once the data layer has made the frame manager).
// - Teardown (putReleases): the chart manager, and with it the chart's pooled drawing
//   objects, goes first of the data layer's objects; a template save still on its way is
//   written before the key store's final commit.
// The template registry itself comes in with the start-up loads (LoadTemplateConfigTask).
// The windows the chart makes are the shell's part (program/ShellWiring).
//
// Threading: UI thread only.

namespace Velmor {
namespace NData {
class DataModelSteps;
}

namespace TASK {

class ChartWiring {
public:
    ChartWiring() = default;
    ~ChartWiring();
    ChartWiring(const ChartWiring&) = delete;
    ChartWiring& operator=(const ChartWiring&) = delete;

    // Gives the frame manager the template registry's slots for the frames it makes.
    void attachFrames();

    // The data layer's teardown: the template saves still pending are written (a release),
    // and the chart manager is destroyed with the chart's drawing pools (the chart manager's
    // release).
    void putReleases(NData::DataModelSteps& steps);
};

}  // namespace TASK
}  // namespace Velmor
