#pragma once
// The end of the push client's run. The program's push wiring (TASK::PushWiring) makes the
// connection maps and gives the account manager its push services; stopPushConnections()
// runs after the message loop, first thing of the data layer's teardown (the start-up puts it
// there): no network thread decodes into the model while it goes, and none is left when the
// process exits (a thread still running then would outlive the TLS library's clean-up and the
// static objects it uses).
//
// Threading: UI thread.

namespace Velmor {
namespace SIO {

void stopPushConnections();

}  // namespace SIO
}  // namespace Velmor
