#pragma once
// What the subsystems above the model still put into the data layer outside the composition
// root's parts: once the data layer exists, the push services that the model's own objects
// call (the account manager's push connections).
//
// Threading: UI thread, once, after NData::initializeDataModel.

namespace Velmor {
namespace TASK {

void connectDataLayerServices();

}  // namespace TASK
}  // namespace Velmor
