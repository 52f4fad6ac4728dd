/*
 * Treats a push as a bare signal: decode yields null, so deliver() tests only the account and the
 * target before asking for a reload.
 */
#include "push/FuturesAccountHandler.h"

#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesAccountHandler);

void FuturesAccountHandler::deliver(const Result&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    PushTargets& targets = PushTargets::get();
    if (account && targets.requestFuturesAccount) targets.requestFuturesAccount(account);
}

}  // namespace SIO
}  // namespace Velmor
