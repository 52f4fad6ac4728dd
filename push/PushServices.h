#pragma once
// How the account manager reaches the accounts' connections, and the end of the push client's
// run. The program's push wiring (TASK::PushWiring) makes the connection maps and calls
// attachAccountPushServices once the account manager exists (detach takes them back);
// stopPushConnections()
// runs after the message loop, first thing of the data layer's teardown (the start-up puts it
// there): no network thread decodes into the model while it goes, and none is left when the
// process exits (a thread still running then would outlive the TLS library's clean-up and the
// static objects it uses). It stops every connection together (SioClient::shutdownAll): a
// link whose close the exchange has not confirmed by then is cut, not waited for. It answers
// false when a network thread had to be stopped at its bound.
//
// Threading: UI thread.

namespace Velmor {
namespace NData {
class AccountManager;
}

namespace SIO {

// The account manager opens, closes and (un)subscribes the accounts' connections through
// the accounts' map.
void attachAccountPushServices(NData::AccountManager& accounts);
void detachAccountPushServices(NData::AccountManager& accounts);
bool stopPushConnections();

}  // namespace SIO
}  // namespace Velmor
