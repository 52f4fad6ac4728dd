#pragma once
// Connects what the account and futures price channels deliver (SIO::PushTargets) to the
// lending and futures models, which come after the push client in the build order. Each
// delivery goes to the model's manager while it lives; once the data layer is taken down the
// push connections are already stopped, and a late delivery finds no manager and is dropped.
// (The spot managers fill their own entries.)
//
// Threading: UI thread, once, after the data layer is made.

namespace Velmor {
namespace TASK {

void installPushDeliveries();

}  // namespace TASK
}  // namespace Velmor
