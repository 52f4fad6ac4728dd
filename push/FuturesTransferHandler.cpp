/*
 * Treats a push purely as a signal to request two account reloads.
 */
#include "push/FuturesTransferHandler.h"

#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesTransferHandler);

// decode returns null for every payload, so a null test on the record here would stop every
// reload.
void FuturesTransferHandler::deliver(const Result&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    if (!account) return;
    PushTargets& targets = PushTargets::get();
    if (targets.requestFuturesAccount) targets.requestFuturesAccount(account);
    if (targets.requestSpotAccount) targets.requestSpotAccount(account);
}

}  // namespace SIO
}  // namespace Velmor
