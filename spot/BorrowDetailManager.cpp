/*
 * Keeps the detail rows of borrows in lists_, one list for each combination of account, borrow id
 * and type. requestDetails empties the list, starts a load and returns without waiting;
 * onDetailsLoaded later passes the rows to lists_ under the same key. getDetails starts a load
 * only when no list exists yet.
 */
#include "spot/BorrowDetailManager.h"

#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowDetailManager);

namespace {

// The same spelling goes into the key and the request, so that both name the same list.
const char* typeText(bool flag) { return flag ? "1" : "0"; }

// For account key A, borrow 123 and type 1 the key is "A.123.1".
std::string loanKey(const std::string& id, const std::string& type, const std::shared_ptr<Account>& account) {
    return accountKey(account) + "." + id + "." + type;
}

}  // namespace

std::shared_ptr<BorrowDetailList> BorrowDetailManager::requestDetails(const std::string& borrowId, bool typeFlag,
                                                                      const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    std::shared_ptr<BorrowDetailList> list = lists_.getOrMake(loanKey(borrowId, typeText(typeFlag), account));
    // Happens before the login check, so a logged-out account gets an empty list, not old rows.
    list->clear();
    const auto& factory = lendingTasks().borrowDetail;
    if (account->isLoggedIn() && factory) {
        API::BorrowDetailParam param;
        param.site = account->getFirstNamePart();
        param.id = borrowId;
        param.type = typeText(typeFlag);
        startLendingTask(factory(param, account));
    }
    return list;
}

std::shared_ptr<BorrowDetailList> BorrowDetailManager::getDetails(const std::string& borrowId, bool typeFlag,
                                                                  const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    // A list that is still empty also counts as found, so repeated reads during a load send no
    // second request.
    if (auto list = lists_.find(loanKey(borrowId, typeText(typeFlag), account))) return list;
    return requestDetails(borrowId, typeFlag, account);
}

// The type comes as text and must be "0" or "1", as typeText writes it; otherwise the key would
// match no requested list.
void BorrowDetailManager::onDetailsLoaded(const std::string& borrowId, const std::string& type,
                                          const std::shared_ptr<Account>& account,
                                          const std::shared_ptr<BorrowDetailList>& loaded) {
    if (account) lists_.fill(loanKey(borrowId, type, account), loaded);
}

void BorrowDetailManager::clearDetails(const std::string& borrowId, const std::string& type,
                                       const std::shared_ptr<Account>& account) {
    if (account) lists_.empty(loanKey(borrowId, type, account));
}

}  // namespace NData
}  // namespace Velmor
