#pragma once
// The lending model's part of the data-layer start-up: its maps and managers as start-up
// steps, its reply decoders, the tasks its managers start, and the account manager's
// borrow service.
//
// Threading: UI thread, before the data layer starts.

namespace Velmor {
namespace TASK {

void installLendingSteps();
// The managers start their loads with the lending tasks (also used alone by tests).
void installLendingTaskFactories();

}  // namespace TASK
}  // namespace Velmor
