/*
 * Moves accounts through login, selection and logout, keeping the shared list, each account's
 * logged-in flag and the push and data services in step. Login only lists and arms an account;
 * setCurrentAccount makes it the one acted for, and logout passes that role to another logged-in
 * account or clears it. Services are optional callbacks, each tested before it is called.
 */
#include "model/AccountManager.h"

#include <algorithm>
#include <vector>

#include "model/AccountList.h"
#include "platform/win32/ThreadCheck.h"
#include "store/RawAccountList.h"

namespace Velmor {
namespace NData {

AccountManager::AccountManager(AccountList& accounts) : accounts_(accounts) {}

AccountManager* AccountManager::createInstance() {
    return new AccountManager(*AccountList::getInstance());
}

std::shared_ptr<OS::Task> AccountManager::makeUserInfoTask(const std::shared_ptr<Account>& account) const {
    // The pointer may be null, or the function it points to empty. Either way the null result
    // makes Account::refresh just re-arm its timer.
    if (!userInfoTask_ || !*userInfoTask_) return nullptr;
    return (*userInfoTask_)(account);
}

std::string AccountManager::login(const std::string& site, const std::string& loginName,
                                  bool remember,
                                  const std::shared_ptr<API::CookieStore>& cookies) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = makeAccountKey(site, loginName);
    std::shared_ptr<Account> account = accounts_.find(key);
    // The empty key tells the caller that the account was already logged in; its cookies and
    // remember flag stay as they were.
    if (account && account->loggedIn) return std::string();
    if (!account) {
        account = std::make_shared<Account>(loginName, site);
        accounts_.add(account);
    }
    // A null store is ignored by setCookieStore, so a known account then keeps the cookies it had.
    account->setCookieStore(cookies);
    account->setLoggedIn(true);
    account->setRemember(remember);
    return key;
}

void AccountManager::setCurrentAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const int index = account ? accounts_.indexOf(account) : -1;
    // Thrown before any subscription changes, so a refused account leaves the old selection in
    // place.
    if (index < 0) throw OS::Exception();
    // Runs while the old account is still current, because its key is read through the selection.
    if (accounts_.getCurrentIndex() >= 0 && services.setPushSubscribed)
        services.setPushSubscribed(accounts_.getCurrent()->getName(), false);
    accounts_.setCurrentIndex(index);
    if (services.openPush) services.openPush(account);
    if (services.requestSpotAccount) services.requestSpotAccount(account);
    if (services.requestFuturesAccount) services.requestFuturesAccount(account);
    if (services.requestBorrowAccount) services.requestBorrowAccount(account);
}

void AccountManager::clearCurrentAccount() {
    VELMOR_DCHECK_UI_THREAD();
    if (accounts_.getCurrentIndex() >= 0) {
        // Keeps the key, not the account; lastClearedAccount looks it up in the list again.
        lastClearedKey_ = accounts_.getCurrent()->getName();
        if (services.setPushSubscribed) services.setPushSubscribed(lastClearedKey_, false);
    }
    accounts_.setCurrentIndex(-1);
}

std::shared_ptr<Account> AccountManager::lastClearedAccount() const {
    return lastClearedKey_.empty() ? nullptr : accounts_.find(lastClearedKey_);
}

void AccountManager::logout(const std::string& accountKey) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<Account> account = accounts_.find(accountKey);
    if (!account || !account->loggedIn) return;
    if (services.closePush) services.closePush(accountKey);
    // Must come before the search below, which could otherwise pick this same account as its own
    // successor.
    account->setLoggedIn(false);

    if (accounts_.getCurrentIndex() >= 0 && accounts_.getCurrent() == account) {
        std::shared_ptr<Account> next;
        for (int i = 0; i < accounts_.size() && !next; ++i)
            if (accounts_.get(i)->loggedIn) next = accounts_.get(i);
        // The next account becomes current the way a user's switch makes it: with its push
        // channels and its data requested, not just selected.
        if (next)
            setCurrentAccount(next);
        else
            clearCurrentAccount();
    }
    // The account itself stays in the list, so a later login in this run reuses the object.
    if (!account->remember && services.forgetRememberedLogin)
        services.forgetRememberedLogin(accountKey);
}

void AccountManager::handleSessionExpired(const std::string& accountKey) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<Account> account = accounts_.find(accountKey);
    // Repeated reports for one session stop here once the first has logged the account out, so
    // they open no further login window.
    if (!account || !account->loggedIn) return;
    logout(accountKey);
    if (services.openLoginWindow) services.openLoginWindow();
}

void AccountManager::loadRememberedAccounts() {
    VELMOR_DCHECK_UI_THREAD();
    RawAccountList* rows = RawAccountList::getInstance();
    if (!rows) return;
    std::vector<std::shared_ptr<Account>> remembered;
    for (int i = 0; i < rows->size(); ++i) {
        std::shared_ptr<RawAccount> row = rows->get(i);
        auto account = std::make_shared<Account>(row->login_name, row->exchange_name);
        account->setRemember(true);
        // Accounts already listed keep their object and login state. Two rows with the same key
        // both pass, since nothing is added yet; the second test, in the adding loop, drops the
        // later one.
        if (!accounts_.contains(account->getName())) remembered.push_back(std::move(account));
    }
    // In key order, each joins the list at its end: no search and no shifting per account.
    std::sort(remembered.begin(), remembered.end(),
              [](const std::shared_ptr<Account>& a, const std::shared_ptr<Account>& b) { return a->getName() < b->getName(); });
    for (const auto& account : remembered)
        if (!accounts_.contains(account->getName())) accounts_.add(account);
}

}  // namespace NData
}  // namespace Velmor
