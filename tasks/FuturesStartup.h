#pragma once
// Puts the futures model into the data-layer start-up: the index and estimated-price lists,
// the futures account list and manager, the position manager; the decoders of its records
// in the REST client; and the tasks its managers start.
//
// Threading: UI thread, once, before initializeDataModel (installDataLayerSteps calls it).

namespace Velmor {
namespace TASK {

void installFuturesSteps();

}  // namespace TASK
}  // namespace Velmor
