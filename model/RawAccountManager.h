#pragma once
// Keeps the remembered logins (the remembered-login list and default.db) in step with the
// accounts: every time an account becomes the current one, its row is created or
// refreshed (count and time), or deleted when the account is not to be remembered; then
// the login window is offered a default row again.
//
// The list is what the trader sees and has done: a change joins it at once, exactly as when
// default.db takes it at once (a new row, the new count and time, a deleted row gone and the
// selection moved on). A write is tried at once without waiting for another program's lock;
// one the file refuses (held by a backup or sync tool, say) is reported on the standard error
// stream once, and the manager remembers that the file lags behind the list for that key and
// what the file still holds for it (no row, or a row the list has otherwise or not at all).
// The file is tried again on the message loop's clock (SaveRetry) with what the list holds
// then, until it takes it; taking it changes nothing in the list, its selection or the login
// form. isSaved() tells whether a key's change waits, savedChanged each change of that, and
// the title band (PendingSaves) says what waits; at exit one last try may wait a little for
// the lock, and what even that cannot write is named on stderr. The price alerts and the
// settings keep their changes while their files are held in the same way.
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
    // Creates, refreshes or deletes the row of an account that became current, in the list at
    // once. False when default.db refused the write (it is then tried again).
    bool saveLogin(const std::shared_ptr<Account>& account);

    // The most recent not-logged-in row of "cn", else of "com", when nothing is selected.
    void selectDefaultAccount();
    void selectFirstOfSite(const std::string& site);

    // Deletes a remembered login: its row leaves the list at once and the selection then moves
    // to the last not-logged-in row of the same site; the file follows. A key the list does
    // not hold does nothing. False when default.db has not taken the delete (it is then tried
    // again, and that later write touches neither the list nor its selection).
    bool removeAccount(const std::string& key);
    // Selects the row of a key (telling the listeners again when it is selected already);
    // an unknown key clears the selection.
    void selectAccount(const std::string& key);
    // True when some remembered login has no logged-in account now.
    bool hasAccountNotLoggedIn() const;

    // True when default.db holds what the list holds for the key (nothing of it waits).
    bool isSaved(const std::string& key) const { return fileLag_.find(key) == fileLag_.end(); }
    // Whether the key's change that waits is its deletion (the list no longer has its row).
    bool isDeletionWaiting(const std::string& key) const;
    // How many deletions wait.
    int deletionsWaiting() const;
    int unsavedCount() const { return static_cast<int>(fileLag_.size()); }
    // Whether the file's last refusal met another program's lock (else it refused otherwise).
    bool unsavedForLock() const { return retry_.locked(); }
    // Told with the key whenever a change is kept unwritten or is written later.
    OS::ListenerList<void(const std::string& key)> savedChanged;
    // Exit: one last try of what waits, waiting up to waitMs for another program's lock;
    // what is still not written is said on stderr.
    void flushPending(int waitMs = DB::SaveRetry::kExitWaitMs);

private:
    // What default.db holds for a key after a refused write: no row, or a row with other
    // values (or a row the list no longer has).
    enum class FileLag { NoRow, OtherValues };
    struct Attempt {
        int waitMs;
        bool report;
    };
    // Whether default.db has a row of the key, asked before the list takes a change:
    // `listHasRow` tells it while nothing of the key waits (the file then holds what the
    // list holds).
    bool fileHasRow(const std::string& key, bool listHasRow) const;
    // Makes default.db hold what the list holds for the key now: its row (an update when the
    // file has one, `inFile`, else an insert), or no row. True when written; a refusal is kept
    // in fileLag_. The list is only read.
    bool write(const std::string& key, bool inFile, const Attempt& attempt);
    // The first try of a change the list just took, reported (with `what` was not done) when
    // refused.
    bool writeNow(const std::string& key, bool inFile, const char* what);
    // Every key the file lags behind in, until the file refuses one.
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
    // The keys whose change default.db has not taken yet, and what it holds for them.
    std::map<std::string, FileLag> fileLag_;
    bool lastRefusalLocked_ = false;
    DB::SaveRetry retry_;
};

}  // namespace NData
}  // namespace Velmor
