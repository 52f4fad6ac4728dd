#pragma once
// How the push client joins the rest of the program.
//
//   start-up   createPushConnections() right after the site and coin lists exist (the site
//              connections start connecting; the account map is made empty), then, once the
//              account manager exists, installPushServices(): the account manager opens,
//              closes and (un)subscribes account connections through the account map.
//   teardown   stopPushConnections() after the message loop, first thing of the data layer's
//              teardown (the start-up puts it there): no network thread decodes into the model
//              while it goes, and none is left when the process exits (a thread still running
//              then would outlive the TLS library's clean-up and the static objects it uses).
//
// Threading: UI thread.

namespace Velmor {
namespace NData {
class AccountManager;
}

namespace SIO {

void createPushConnections();
void installPushServices();
// The same for a given account manager (tests make their own).
void installAccountPushServices(NData::AccountManager& manager);
void stopPushConnections();

}  // namespace SIO
}  // namespace Velmor
