#pragma once
// What the subsystems above the model still put into the data layer's start-up outside the
// composition root's parts: the chart templates' step and teardown (installChartTemplates,
// which the root calls with its step set), and, once the data layer exists, the push
// services that the model's own objects call (the account manager's push connections).
//
// Threading: UI thread, once: installChartTemplates before NData::initializeDataModel,
// connectDataLayerServices after it.

namespace Velmor {
namespace NData {
class DataModelSteps;
}

namespace TASK {

// The chart templates' part of the start-up and teardown.
void installChartTemplates(NData::DataModelSteps& steps);
void connectDataLayerServices();

}  // namespace TASK
}  // namespace Velmor
