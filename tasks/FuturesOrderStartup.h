#pragma once
// Puts the futures order model into the data-layer start-up: the open and finished order
// managers, the decoders of the order and trail-order lists, and the tasks the order and
// trail-order managers start (loads and cancels).
//
// Threading: UI thread, once, before initializeDataModel (installFuturesSteps calls it).

namespace Velmor {
namespace TASK {

void installFuturesOrderSteps();

}  // namespace TASK
}  // namespace Velmor
