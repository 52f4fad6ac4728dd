/*
 * Stores repayment previews in one map under a joint key of account and loan, so a figure can be
 * read back only for the pair it was stored under. A null account is ignored on writes and reads
 * as the default preview.
 */
#include "spot/RepayPendingManager.h"

#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RepayPendingManager);

namespace {

// Callers test the account for null first. Loan 77 gets the account's key followed by ".77".
std::string loanKey(const std::string& id, const std::shared_ptr<Account>& account) {
    return accountKey(account) + "." + id;
}

}  // namespace

API::RepayInfo RepayPendingManager::getRepayInfo(const std::string& id, const std::shared_ptr<Account>& account) const {
    VELMOR_DCHECK_UI_THREAD();
    API::RepayInfo none;
    if (!account) return none;
    auto it = previews_.find(loanKey(id, account));
    return it == previews_.end() ? none : it->second;
}

void RepayPendingManager::onRepayInfoLoaded(const std::string& id, const std::shared_ptr<Account>& account,
                                            const API::RepayInfo& info) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    previews_[loanKey(id, account)] = info;
}

void RepayPendingManager::clearRepayInfo(const std::string& id, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (account) previews_.erase(loanKey(id, account));
}

}  // namespace NData
}  // namespace Velmor
