/*
 * Keeps a funds record per account in the shared FuturesAccountList and reloads it on request, on
 * a push or for the current account. A request hands out the record at once, possibly still empty,
 * and starts a load task; onUserInfoLoaded later copies the result into that same object. The
 * setters edit the record in place. Since the list cannot see such edits, both paths end in
 * notifyChanged, which raises the list's replaced notification.
 */
#include "futures/FuturesAccountManager.h"

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/FuturesAccountList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesAccountManager);

FuturesAccountManager::FuturesAccountManager() {
    VELMOR_DCHECK_UI_THREAD();
    AccountList& accounts = *AccountList::getInstance();
    // Handles the account that is already current; the subscription below serves later changes.
    onCurrentAccountChanged(accounts.getCurrentIndex());
    accounts_ = accounts.currentChanged.subscribe(
        [this](Util::List<std::shared_ptr<Account>>*, const int& index) { onCurrentAccountChanged(index); });
}

FuturesAccountManager::~FuturesAccountManager() = default;


// Writes index only when a record is found, so callers must preset it, as notifyChanged does with
// -1.
std::shared_ptr<FuturesAccount> FuturesAccountManager::stored(const std::shared_ptr<Account>& account,
                                                              int* index) const {
    if (!account) return nullptr;
    FuturesAccountList& list = *FuturesAccountList::getInstance();
    std::shared_ptr<FuturesAccount> found = list.find(account->getName());
    if (found && index) *index = list.indexOf(found);
    return found;
}

void FuturesAccountManager::notifyChanged(const std::shared_ptr<Account>& account) {
    int index = -1;
    if (!stored(account, &index) || index < 0) return;
    FuturesAccountList& list = *FuturesAccountList::getInstance();
    list.replaced.notify(&list, index);
}

// A stored record is returned without a new load, even if its first reply has not arrived yet.
std::shared_ptr<FuturesAccount> FuturesAccountManager::getFuturesAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (std::shared_ptr<FuturesAccount> found = stored(account)) return found;
    return requestFuturesAccount(account);
}

// Starts a load even when a record exists. An account that is not logged in still gets a record,
// but it keeps its defaults because startUserInfoTask returns early.
std::shared_ptr<FuturesAccount> FuturesAccountManager::requestFuturesAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    std::shared_ptr<FuturesAccount> record = stored(account);
    if (!record) {
        record = std::make_shared<FuturesAccount>(account->getName());
        FuturesAccountList::getInstance()->add(record);
    }
    startUserInfoTask(account);
    return record;
}

void FuturesAccountManager::refreshCurrentAccount() {
    VELMOR_DCHECK_UI_THREAD();
    AccountList& accounts = *AccountList::getInstance();
    if (accounts.getCurrentIndex() >= 0) requestFuturesAccount(accounts.getCurrent());
}

// The push supplies only the key, so the funds are loaded anew; a key that is not in the account
// list is ignored.
void FuturesAccountManager::onFuturesAccountPushed(const std::string& accountKey) {
    VELMOR_DCHECK_UI_THREAD();
    if (std::shared_ptr<Account> account = AccountList::getInstance()->find(accountKey)) requestFuturesAccount(account);
}

void FuturesAccountManager::startUserInfoTask(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !account->isLoggedIn()) return;
    if (!userInfoTask_ || !*userInfoTask_) return;
    // The answer of addTask is ignored: a load refused as a duplicate needs no second one, as the
    // held task is already under way.
    if (std::shared_ptr<OS::Task> task = (*userInfoTask_)(account)) OS::TaskManager::getInstance()->addTask(task);
}

void FuturesAccountManager::onUserInfoLoaded(const std::shared_ptr<FuturesAccount>& decoded,
                                             const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!decoded || !account) return;
    std::shared_ptr<FuturesAccount> record = stored(account);
    if (!record) {
        // Loaded without a request of ours: keep it all the same.
        record = std::make_shared<FuturesAccount>(account->getName());
        FuturesAccountList::getInstance()->add(record);
    }
    // Copying into the existing object lets holders of the pointer see the new funds. It also
    // overwrites a margin mode, lever rate or auto-convert flag set locally in the meantime.
    record->copyFrom(*decoded);
    notifyChanged(account);
}

// Index 0 is BTC and any other index LTC. Without a record the rate is dropped, as it is not saved
// anywhere else here.
void FuturesAccountManager::setLeverRate(int coinIndex, int rate, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<FuturesAccount> record = stored(account);
    if (!record) return;
    int32_t& lever = record->funds(coinIndex == 0).leverRate;
    if (lever == rate) return;
    lever = rate;
    notifyChanged(account);
}

// Without a record the mode still goes to the account settings. An unchanged mode returns before
// saving, and saving precedes the notification so that listeners find the setting up to date.
void FuturesAccountManager::setBondType(int bondType, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    std::shared_ptr<FuturesAccount> record = stored(account);
    if (record && record->bondType == bondType) return;
    if (record) record->bondType = bondType;
    AccountSettingsManager::getInstance()->setFuturesMarginMode(bondType, account->getName());
    if (record) notifyChanged(account);
}

// Follows the same order as setBondType: compare, store, save, then notify if a record exists.
void FuturesAccountManager::setAutoConvert(int flag, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    std::shared_ptr<FuturesAccount> record = stored(account);
    if (record && record->isAutoConvert == flag) return;
    if (record) record->isAutoConvert = flag;
    AccountSettingsManager::getInstance()->setFuturesAutoMargin(flag, account->getName());
    if (record) notifyChanged(account);
}

}  // namespace NData
}  // namespace Velmor
