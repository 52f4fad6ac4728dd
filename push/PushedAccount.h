#pragma once
// The account an account channel delivers for: the logged-in account of the handler key's
// second prefix (the account key). A push decoded just before its account logged out finds
// nobody and is dropped; it never reaches another account.
//
// Threading: UI thread.

#include <memory>

#include "model/Account.h"
#include "push/SioEventHandler.h"

namespace Velmor {
namespace SIO {

std::shared_ptr<NData::Account> findPushedAccount(const SioEventHandler& handler);

}  // namespace SIO
}  // namespace Velmor
