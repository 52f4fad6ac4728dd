#pragma once
// Puts into the data-layer start-up what the subsystems above the model provide, so that
// NData::initializeDataModel() makes everything the program has: the data folder and key
// store, the exchange side of K-line loading, the accounts' hourly user-information refresh,
// and the stop of the push connections first in the teardown. The steps of subsystems the
// program does not have yet stay empty (NData::pendingDataModelSteps() names them); each of
// those subsystems adds its own here.
//
// Threading: UI thread, once, before initializeDataModel.

namespace Velmor {
namespace TASK {

void installDataLayerSteps();
// The chart templates' part of it (part of installDataLayerSteps).
void installChartTemplates();

}  // namespace TASK
}  // namespace Velmor
