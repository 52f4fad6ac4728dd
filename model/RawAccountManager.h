#pragma once
// Keeps the remembered logins (default.db and the remembered-login list) in step with the
// accounts: every time an account becomes the current one, its row is created or
// refreshed (count and time), or deleted when the account is not to be remembered; then
// the login window is offered a default row again.
//
// The list mirrors the file: a change joins it once default.db has taken it. A write is tried
// at once without waiting for another program's lock; one the file refuses (held by a backup
// or sync tool, say) is reported on the standard error stream once and kept: the list stays
// as the file is (no new row, the old count and time, the row still there) while the change
// is tried again on the message loop's clock until the file takes it (SaveRetry), and the
// list follows then. The next login of an account builds on its change still waiting, so
// nothing of it is lost. isSaved() tells whether a key's change waits, savedChanged each
// change of that, and the title band (PendingSaves) says what waits; at exit one last try may
// wait a little for the lock, and what even that cannot write is named on stderr.
//
// Threading: UI thread only (the load task, account-list notices, the login window, the
// later tries on the UI thread's loop).

#include <map>
#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "store/RawAccountList.h"
#include "store/SaveRetry.h"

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
    // default.db refused the write (it is then kept and tried again).
    bool saveLogin(const std::shared_ptr<Account>& account);

    // The most recent not-logged-in row of "cn", else of "com", when nothing is selected.
    void selectDefaultAccount();
    void selectFirstOfSite(const std::string& site);

    // Deletes a remembered login (file and list); the selection then moves to the last
    // not-logged-in row of the same site. An unknown key does nothing. False when
    // default.db refused the delete: the row then stays in the list until a later try
    // deletes it, and that try removes the row alone, leaving the selection where the user
    // has put it meanwhile (unless the row is the selected one).
    bool removeAccount(const std::string& key);
    // Selects the row of a key (telling the listeners again when it is selected already);
    // an unknown key clears the selection.
    void selectAccount(const std::string& key);
    // True when some remembered login has no logged-in account now.
    bool hasAccountNotLoggedIn() const;

    // True when default.db holds what was asked for the key (nothing of it waits).
    bool isSaved(const std::string& key) const { return pending_.find(key) == pending_.end(); }
    // Whether the key's change that waits is its deletion.
    bool isDeletionWaiting(const std::string& key) const;
    int unsavedCount() const { return static_cast<int>(pending_.size()); }
    // Told with the key whenever a change is kept unwritten or is written later.
    OS::ListenerList<void(const std::string& key)> savedChanged;
    // Exit: one last try of what waits, waiting up to waitMs for another program's lock;
    // what is still not written is said on stderr.
    void flushPending(int waitMs = DB::SaveRetry::kExitWaitMs);

private:
    struct Attempt {
        int waitMs;
        bool report;
        // A try of a change kept from before (not the user's act of now).
        bool later;
    };
    // Makes default.db hold `row` for the key (null: no row) and the list follow it. True
    // when written; a refusal is kept in pending_.
    bool write(const std::string& key, const std::shared_ptr<RawAccount>& row, const Attempt& attempt);
    // The first try of a change, reported (with `what` was not done) when refused.
    bool writeNow(const std::string& key, const std::shared_ptr<RawAccount>& row, const char* what);
    // Every change that waits, until the file refuses one.
    void writePending(const Attempt& attempt);
    void tryAgain();
    // The removed row's site: the last not-logged-in row of it becomes the selection.
    void reselectAfterRemoval(const std::string& site);
    // A row's account is logged in; a row whose account is not in the list is not.
    bool isLoggedIn(const RawAccount& row) const;
    std::string siteOf(const RawAccount& row) const;

    AccountList& accounts_;
    RawAccountList& rows_;
    // The account list's currentChanged; harmless when the list goes first at exit.
    OS::Subscription currentChanged_;
    // Per key, what default.db must come to hold and has not taken yet: the row, or null for
    // none (a deletion).
    std::map<std::string, std::shared_ptr<RawAccount>> pending_;
    bool lastRefusalLocked_ = false;
    DB::SaveRetry retry_;
};

}  // namespace NData
}  // namespace Velmor
