#include "model/RawAccountManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadCheck.h"
#include "store/CppSQLite3DB.h"
#include "store/DBUpdate.h"

namespace Velmor {
namespace NData {

RawAccountManager::RawAccountManager(AccountList& accounts, RawAccountList& rows)
    : accounts_(accounts),
      rows_(rows),
      currentChanged_(accounts.currentChanged.subscribe(
          [this](Util::List<std::shared_ptr<Account>>* list, const int& index) {
              onCurrentAccountChanged(list, index);
          })) {}

RawAccountManager* RawAccountManager::createInstance() {
    auto* manager = new RawAccountManager(*AccountList::getInstance(), *RawAccountList::getInstance());
    if (AccountManager* accounts = AccountManager::getInstance()) {
        accounts->services.forgetRememberedLogin = [](const std::string& key) {
            if (RawAccountManager* m = RawAccountManager::peekInstance()) m->removeAccount(key);
        };
    }
    return manager;
}

bool RawAccountManager::loadAccounts(const std::shared_ptr<Rows>& rows) {
    VELMOR_DCHECK_UI_THREAD();
    if (!rows) return false;
    const int n = rows->size();
    std::vector<std::shared_ptr<RawAccount>> ordered;
    ordered.reserve(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        std::shared_ptr<RawAccount> row = rows->get(i);
        if (!row) {
            rows_.clear();
            return false;
        }
        ordered.push_back(std::move(row));
    }
    const bool intoEmptyList = rows_.isEmpty();
    if (intoEmptyList) {
        // Adding the rows one by one into an empty list gives them newest first, later rows
        // first among equal times: a stable sort of the rows taken backwards. Sorting once
        // and appending avoids a quadratic load of a long list.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const std::shared_ptr<RawAccount>& a, const std::shared_ptr<RawAccount>& b) {
                             return a->last_login_time > b->last_login_time;
                         });
    } else {
        std::reverse(ordered.begin(), ordered.end());
    }
    for (const std::shared_ptr<RawAccount>& row : ordered) {
        if (rows_.contains(row->name)) {
            rows_.clear();
            return false;
        }
        if (intoEmptyList)
            rows_.Util::NamedObjectList<RawAccount>::add(row);
        else
            rows_.add(row);
    }
    if (!rows_.isEmpty() && rows_.getCurrentIndex() == -1) selectDefaultAccount();
    return true;
}

void RawAccountManager::onCurrentAccountChanged(Util::List<std::shared_ptr<Account>>* list,
                                                const int& index) {
    if (index >= 0) saveLogin(list->get(index));
    rows_.setCurrentIndex(-1);
    selectDefaultAccount();
}

namespace {
void reportRefused(const char* what) {
    // The login stays out of the message: it is the user's, not the program's.
    DB::CppSQLite3DB::report(RawAccount::fileName(), std::string("a remembered login was not ") + what);
}
}  // namespace

bool RawAccountManager::saveLogin(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return true;
    const std::string& key = account->getName();
    // Seconds since 1970, the low 32 bits as the file has always kept them.
    const int now = static_cast<int32_t>(
        static_cast<uint32_t>(Platform::MessageLoopClock::wallTime()));
    if (const std::shared_ptr<RawAccount> row = rows_.find(key)) {
        if (!account->remember) return removeAccount(key);
        const RawAccount before = *row;
        ++row->login_count;
        row->last_login_time = now;  // keeps its place until the next start
        if (RawAccount::Update().updateList(DB::makeRecordList(row)) >= 0) return true;
        row->login_count = before.login_count;
        row->last_login_time = before.last_login_time;
        reportRefused("updated");
        return false;
    }
    if (!account->remember) return true;
    auto row = std::make_shared<RawAccount>();
    row->name = key;
    row->exchange_name = account->getFirstNamePart();
    row->login_name = account->loginName;
    row->login_count = 1;
    row->last_login_time = now;
    // Only a row the file took joins the list.
    if (RawAccount::Update().insertList(DB::makeRecordList(row)) < 0) {
        reportRefused("saved");
        return false;
    }
    rows_.add(row);
    return true;
}

void RawAccountManager::selectDefaultAccount() {
    VELMOR_DCHECK_UI_THREAD();
    selectFirstOfSite("cn");
    selectFirstOfSite("com");
}

void RawAccountManager::selectFirstOfSite(const std::string& site) {
    if (rows_.getCurrentIndex() != -1) return;
    for (int i = 0; i < rows_.size(); ++i) {
        const std::shared_ptr<RawAccount> row = rows_.get(i);
        if (row->exchange_name == site && !isLoggedIn(*row)) {
            rows_.setCurrentIndex(i);
            return;
        }
    }
}

bool RawAccountManager::removeAccount(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<RawAccount> removed = rows_.find(key);
    if (!removed) return true;
    if (RawAccount::Update().deleteById(DB::makeRecordList(removed)) < 0) {
        reportRefused("deleted");
        return false;
    }
    const std::string site = siteOf(*removed);
    rows_.removeByName(key);
    // Every match is selected in turn, so the least recently used one ends up selected.
    for (int i = 0; i < rows_.size(); ++i) {
        const std::shared_ptr<RawAccount> row = rows_.get(i);
        if (siteOf(*row) == site && !isLoggedIn(*row)) rows_.setCurrentIndex(i);
    }
    return true;
}

void RawAccountManager::selectAccount(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<RawAccount> row = rows_.find(key);
    if (!row) {
        rows_.setCurrentIndex(-1);
        return;
    }
    const int index = rows_.indexOf(row);
    if (index == rows_.getCurrentIndex())
        rows_.currentChanged.notify(&rows_, index);
    else
        rows_.setCurrentIndex(index);
}

bool RawAccountManager::hasAccountNotLoggedIn() const {
    for (int i = 0; i < rows_.size(); ++i)
        if (!isLoggedIn(*rows_.get(i))) return true;
    return false;
}

bool RawAccountManager::isLoggedIn(const RawAccount& row) const {
    const std::shared_ptr<Account> account = accounts_.find(row.name);
    return account && account->loggedIn;
}

std::string RawAccountManager::siteOf(const RawAccount& row) const {
    const std::shared_ptr<Account> account = accounts_.find(row.name);
    return account ? account->getFirstNamePart() : row.exchange_name;
}

}  // namespace NData
}  // namespace Velmor
