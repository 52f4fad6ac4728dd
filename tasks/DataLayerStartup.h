#pragma once
// What the subsystems above the model still put into the data layer's start-up outside the
// composition root's parts: the chart templates' step and teardown (installChartTemplates,
// which the root calls with its step set).
//
// Threading: UI thread, once, before NData::initializeDataModel.

namespace Velmor {
namespace NData {
class DataModelSteps;
}

namespace TASK {

// The chart templates' part of the start-up and teardown.
void installChartTemplates(NData::DataModelSteps& steps);

}  // namespace TASK
}  // namespace Velmor
