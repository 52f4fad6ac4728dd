#pragma once
// Keeps the remembered logins (default.db and the remembered-login list) in step with the
// accounts: every time an account becomes the current one, its row is created or
// refreshed (count and time), or deleted when the account is not to be remembered; then
// the login window is offered a default row again.
//
// The list mirrors the file: a write default.db refuses is reported on the standard error
// stream and leaves the list as the file is (no new row, the old count and time, the row
// still there).
//
// Threading: UI thread only (the load task, account-list notices, the login window).

#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "store/RawAccountList.h"

namespace Velmor {
namespace NData {

class AccountList;

class RawAccountManager : public OS::Object, public OS::Singleton<RawAccountManager> {
public:
    using Rows = Util::ArrayList<std::shared_ptr<RawAccount>>;

    // Listens to the current account of `accounts` and keeps `rows` and default.db.
    RawAccountManager(AccountList& accounts, RawAccountList& rows);
    // The product's manager on the singletons; it also becomes the account manager's way
    // to forget a login that is not to be remembered.
    static RawAccountManager* createInstance();

    // Takes the rows of default.db. A name met twice empties the list and gives false; so
    // does a read that failed (null rows). Selects a default row when none is selected.
    bool loadAccounts(const std::shared_ptr<Rows>& rows);

    void onCurrentAccountChanged(Util::List<std::shared_ptr<Account>>* list, const int& index);
    // Creates, refreshes or deletes the row of an account that became current. False when
    // default.db refused the write.
    bool saveLogin(const std::shared_ptr<Account>& account);

    // The most recent not-logged-in row of "cn", else of "com", when nothing is selected.
    void selectDefaultAccount();
    void selectFirstOfSite(const std::string& site);

    // Deletes a remembered login (file and list); the selection then moves to the last
    // not-logged-in row of the same site. An unknown key does nothing. False when
    // default.db refused the delete: the row then stays in the list.
    bool removeAccount(const std::string& key);
    // Selects the row of a key (telling the listeners again when it is selected already);
    // an unknown key clears the selection.
    void selectAccount(const std::string& key);
    // True when some remembered login has no logged-in account now.
    bool hasAccountNotLoggedIn() const;

private:
    // A row's account is logged in; a row whose account is not in the list is not.
    bool isLoggedIn(const RawAccount& row) const;
    std::string siteOf(const RawAccount& row) const;

    AccountList& accounts_;
    RawAccountList& rows_;
    // The account list's currentChanged; harmless when the list goes first at exit.
    OS::Subscription currentChanged_;
};

}  // namespace NData
}  // namespace Velmor
