#pragma once
// Puts into the data-layer start-up what the subsystems above the model provide, so that
// NData::initializeDataModel() makes everything the program has: the data folder and key
// store, the exchange side of K-line loading, the accounts' hourly user-information refresh,
// and the push connections of the sites and the accounts. The steps of subsystems the program
// does not have yet stay empty (NData::pendingDataModelSteps() names them); each of those
// subsystems adds its own here.
//
// connectDataLayerServices() then fills, once the data layer exists, the services that the
// model's own objects call in the subsystems above them (the account manager's push
// connections).
//
// Threading: UI thread, once: installDataLayerSteps before initializeDataModel,
// connectDataLayerServices after it.

namespace Velmor {
namespace TASK {

void installDataLayerSteps();
void connectDataLayerServices();

}  // namespace TASK
}  // namespace Velmor
