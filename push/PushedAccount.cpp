/*
 * Resolves a handler's key to its account afresh on each call, answering nullptr on any miss.
 */
#include "push/PushedAccount.h"

#include "model/AccountList.h"

namespace Velmor {
namespace SIO {

std::shared_ptr<NData::Account> findPushedAccount(const SioEventHandler& handler) {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // Prefix 1 is the second, so shorter keys stop here.
    if (!accounts || handler.getKey().size() < 2) return nullptr;
    std::shared_ptr<NData::Account> account = accounts->find(handler.getKey().getPrefix(1));
    return account && account->isLoggedIn() ? account : nullptr;
}

}  // namespace SIO
}  // namespace Velmor
