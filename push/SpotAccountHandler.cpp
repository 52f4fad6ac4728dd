/*
 * Answers a balance push with REST reloads for the account found by findPushedAccount, skipping a
 * request whose target is not set.
 */
#include "push/SpotAccountHandler.h"

#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SpotAccountHandler);

// The result is ignored because decode returns null for every push.
void SpotAccountHandler::deliver(const Result&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    if (!account) return;
    PushTargets& targets = PushTargets::get();
    if (targets.requestSpotAccount) targets.requestSpotAccount(account);
    if (targets.requestBorrowAccount) targets.requestBorrowAccount(account);
}

}  // namespace SIO
}  // namespace Velmor
