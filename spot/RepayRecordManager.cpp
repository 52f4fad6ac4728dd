/*
 * Keeps one repayment list per loan and fills it by task. A request empties the list, returns it
 * at once and starts the load; the result comes back through onRecordsLoaded or clearRecords,
 * which rebuild the key from the parameters of the task. The rows therefore land in the very list
 * object the caller already holds.
 */
#include "spot/RepayRecordManager.h"

#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RepayRecordManager);

namespace {

// Id 5, lid 9 and type 1 give the account's key plus ".5.9.1"; the same ids with type 0 have a
// list of their own.
std::string loanKey(const std::string& id, const std::string& lid, const std::string& type,
                    const std::shared_ptr<Account>& account) {
    return accountKey(account) + "." + id + "." + lid + "." + type;
}

}  // namespace

std::shared_ptr<RepayRecordList> RepayRecordManager::requestRecords(const std::string& id, const std::string& lid,
                                                                    bool typeFlag,
                                                                    const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    const std::string type = typeFlag ? "1" : "0";
    std::shared_ptr<RepayRecordList> list = lists_.getOrMake(loanKey(id, lid, type, account));
    list->clear();
    const auto& factory = lendingTasks().repayRecord;
    if (account->isLoggedIn() && factory) {
        API::RepayRecordParam param;
        param.site = account->getFirstNamePart();
        // These three must equal the parts of the key above, since the answer finds its list
        // through them.
        param.id = id;
        param.lid = lid;
        param.type = type;
        startLendingTask(factory(param, account));
    }
    return list;
}

std::shared_ptr<RepayRecordList> RepayRecordManager::getRecords(const std::string& id, const std::string& lid,
                                                                bool typeFlag,
                                                                const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    // An empty list counts as present, so a load that failed is not repeated here; only
    // requestRecords asks again.
    if (auto list = lists_.find(loanKey(id, lid, typeFlag ? "1" : "0", account))) return list;
    return requestRecords(id, lid, typeFlag, account);
}

void RepayRecordManager::onRecordsLoaded(const API::RepayRecordParam& loan, const std::shared_ptr<Account>& account,
                                         const std::shared_ptr<RepayRecordList>& loaded) {
    if (account) lists_.fill(loanKey(loan.id, loan.lid, loan.type, account), loaded);
}

void RepayRecordManager::clearRecords(const API::RepayRecordParam& loan, const std::shared_ptr<Account>& account) {
    if (account) lists_.empty(loanKey(loan.id, loan.lid, loan.type, account));
}

}  // namespace NData
}  // namespace Velmor
