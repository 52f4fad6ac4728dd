/*
 * Starts the loads of borrowing figures and stores their replies in one shared record per account.
 * The request methods return the record at once with whatever it holds; newer figures arrive
 * through onBorrowsLoaded, which overwrites one currency and notifies the list. Full loads are
 * tracked in loads_ by account key so that they do not overlap, while loads of a single currency
 * are not tracked.
 */
#include "spot/BorrowAccountManager.h"

#include "model/AccountKeys.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "platform/win32/ThreadCheck.h"
#include "spot/BorrowAccountList.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowAccountManager);

namespace {

// Failure and cancellation count as well as success, so the entry in loads_ is released however
// the task ends.
bool hasEnded(const OS::Task& t) {
    const OS::TaskState s = t.getState();
    return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
}

}  // namespace

std::shared_ptr<BorrowAccount> BorrowAccountManager::getOrCreate(const std::shared_ptr<Account>& account) {
    BorrowAccountList& list = *BorrowAccountList::getInstance();
    const std::string key = accountKey(account);
    if (std::shared_ptr<BorrowAccount> found = list.find(key)) return found;
    auto record = std::make_shared<BorrowAccount>(key);
    list.add(record);
    return record;
}

std::shared_ptr<BorrowAccount> BorrowAccountManager::requestBorrowAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    // The record is made before the login is looked at, so a logged-out account also gets one,
    // showing zeros.
    std::shared_ptr<BorrowAccount> record = getOrCreate(account);
    loadAll(account);
    return record;
}

void BorrowAccountManager::loadAll(const std::shared_ptr<Account>& account) {
    if (!account->isLoggedIn()) return;
    const std::string key = accountKey(account);
    auto running = loads_.find(key);
    if (running != loads_.end()) {
        // A flag, not a counter: five requests during one load lead to one further load.
        running->second.again = true;
        return;
    }
    const auto& factory = lendingTasks().borrowsAll;
    if (!factory) return;
    std::shared_ptr<OS::Task> task = factory(account);
    if (!task) return;
    // The entry and its subscription exist before the task starts, so a task that ends during the
    // start still finds its entry. Such an end erases the entry, so `load` must not be used after
    // startLendingTask.
    Load& load = loads_[key];
    load.account = account;
    load.ended = task->stateChanged.subscribe([this, key](const OS::Task& t) {
        if (hasEnded(t)) onLoadEnded(key);
    });
    // Without this, a task that could not start would leave its entry behind and block later full
    // loads of the account.
    if (!startLendingTask(task)) loads_.erase(key);
}

void BorrowAccountManager::onLoadEnded(const std::string& key) {
    auto it = loads_.find(key);
    if (it == loads_.end()) return;
    // Both values are copied out because the erase destroys the entry and its subscription.
    // Neither `it` nor `key`, which lives in that subscription's callback, is read afterwards.
    const bool again = it->second.again;
    const std::shared_ptr<Account> account = it->second.account.lock();
    // Must precede loadAll, which would otherwise find the old entry, set its flag and start
    // nothing.
    loads_.erase(it);
    if (again && account) loadAll(account);
}

std::shared_ptr<BorrowAccount> BorrowAccountManager::requestBorrowAccountCurrency(
    int currency, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    std::shared_ptr<BorrowAccount> record = getOrCreate(account);
    const auto& factory = lendingTasks().borrows;
    if (account->isLoggedIn() && factory) {
        API::BorrowsParam param;
        param.site = account->getFirstNamePart();
        param.symbol = lendWireSymbol(currency);
        startLendingTask(factory(param, account));
    }
    return record;
}

std::shared_ptr<BorrowAccount> BorrowAccountManager::getBorrowAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    // An existing record is returned even if no reply has filled it yet.
    if (std::shared_ptr<BorrowAccount> found = BorrowAccountList::getInstance()->find(accountKey(account)))
        return found;
    return requestBorrowAccount(account);
}

bool BorrowAccountManager::onBorrowsLoaded(const std::shared_ptr<API::BorrowsResponse>& response,
                                           const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!response || !account) return false;
    const int currency = response->currency;
    if (currency < 0 || currency >= kLendCurrencyCount) return false;
    const auto* decoded = dynamic_cast<const BorrowInfoRecord*>(response->info.get());
    if (decoded == nullptr) return false;
    // For an account without a record this creates one and, if it is logged in, also starts a full
    // load.
    std::shared_ptr<BorrowAccount> record = getBorrowAccount(account);
    // Replaces the whole BorrowInfo, coupons included, so coupons of earlier replies do not pile
    // up.
    record->info[currency] = decoded->info;
    record->lendScale = decoded->info.lendScale;
    // Done before the notification, so listeners see texts that match the new figures.
    record->updateTexts(currency);
    BorrowAccountList& list = *BorrowAccountList::getInstance();
    const int index = list.indexOf(record);
    if (index >= 0) list.replaced.notify(&list, index);
    return true;
}

void BorrowAccountManager::refreshCurrentAccount() {
    VELMOR_DCHECK_UI_THREAD();
    AccountList& accounts = *AccountList::getInstance();
    if (accounts.getCurrentIndex() >= 0) requestBorrowAccount(accounts.getCurrent());
}

}  // namespace NData
}  // namespace Velmor
