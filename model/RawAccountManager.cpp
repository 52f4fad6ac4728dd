/*
 * Keeps the remembered logins in a list and carries each change of it to the file. A change is
 * made in the list first, and writeNow then calls write, which reads the list again by key to
 * decide between insert, update, delete and nothing. What a refused write left in the file is kept
 * per key in fileLag_, and tryAgain and flushPending work through those entries with writePending.
 * Because the list is the source for every write, a later try stores its current values, not those
 * of the refused attempt. The selection is handled apart from the file and moves whether or not
 * the write succeeds.
 */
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
          })),
      retry_(RawAccount::fileName(), [this] { tryAgain(); }) {}

RawAccountManager* RawAccountManager::createInstance() {
    auto* manager = new RawAccountManager(*AccountList::getInstance(), *RawAccountList::getInstance());
    if (AccountManager* accounts = AccountManager::getInstance()) {
        // The manager is looked up when the call comes instead of being captured, so the call does
        // nothing when there is no instance.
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
    // Taken backwards for the sort below. Rows A, B, C with times 5, 9, 5 are collected as C, B, A
    // and sorted to B, C, A, so C, the later row, stands before A.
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
        // The list already has rows, so the new ones go back to file order and rows_.add is left
        // to place each of them.
        std::reverse(ordered.begin(), ordered.end());
    }
    for (const std::shared_ptr<RawAccount>& row : ordered) {
        // The check also meets rows that were listed before this load, and clear drops those along
        // with the new ones.
        if (rows_.contains(row->name)) {
            rows_.clear();
            return false;
        }
        // The base class's add is named explicitly because the rows are sorted already and need no
        // search for their place.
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
    // An index of -1 means no current account: nothing is saved, but the selection is still chosen
    // anew.
    if (index >= 0) saveLogin(list->get(index));
    // selectFirstOfSite leaves an existing selection alone, so it has to be cleared first. Saving
    // comes before that, so a login just added is in the list when the default is chosen.
    rows_.setCurrentIndex(-1);
    selectDefaultAccount();
}

namespace {
void reportRefused(const char* what) {
    // The login stays out of the message: it is the user's, not the program's.
    DB::CppSQLite3DB::report(RawAccount::fileName(), std::string("a remembered login was not ") + what +
                                                         "; it is kept and tried again until the file takes it");
}
}  // namespace

bool RawAccountManager::saveLogin(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return true;
    const std::string& key = account->getName();
    // Seconds since 1970, the low 32 bits as the file has always kept them.
    const int now = static_cast<int32_t>(
        static_cast<uint32_t>(Platform::MessageLoopClock::wallTime()));
    const std::shared_ptr<RawAccount> listed = rows_.find(key);
    if (listed) {
        if (!account->remember) return removeAccount(key);
        // A listed row is normally in the file as well, unless its first insert was refused; then
        // the entry says NoRow and this refresh is written as an insert.
        const bool inFile = fileHasRow(key, true);
        // The listed row itself is changed, so refreshes add up while the file is held: a count
        // going from 3 to 4 and then to 5 is stored once, as 5.
        ++listed->login_count;
        listed->last_login_time = now;  // the row keeps its place in the list until the next start
        return writeNow(key, inFile, "updated");
    }
    if (!account->remember) return true;
    // A login whose deletion still waits is remembered anew; the file's old row is then
    // overwritten rather than joined by a second one.
    const bool inFile = fileHasRow(key, false);
    auto row = std::make_shared<RawAccount>();
    row->name = key;
    row->exchange_name = account->getFirstNamePart();
    row->login_name = account->loginName;
    row->login_count = 1;
    row->last_login_time = now;
    // The row must be in the list before writeNow, since write looks it up there and would take a
    // missing row for a deletion.
    rows_.add(row);
    return writeNow(key, inFile, "saved");
}

bool RawAccountManager::fileHasRow(const std::string& key, bool listHasRow) const {
    const auto lag = fileLag_.find(key);
    // A waiting entry overrules the list. After a refused delete the list has no row but the file
    // does, and after a refused insert it is the other way round.
    return lag == fileLag_.end() ? listHasRow : lag->second == FileLag::OtherValues;
}

bool RawAccountManager::write(const std::string& key, bool inFile, const Attempt& attempt) {
    const std::shared_ptr<RawAccount> row = rows_.find(key);
    if (!row && !inFile) {
        fileLag_.erase(key);  // never reached the file: nothing to delete
        return true;
    }
    std::shared_ptr<RawAccount> record = row;
    if (!record) {
        // The row has left the list, so the delete gets a record that carries just the key.
        record = std::make_shared<RawAccount>();
        record->name = key;
    }
    RawAccount::Update writer;
    writer.setBusyTimeout(attempt.waitMs);
    writer.setReportFailures(attempt.report);
    const auto one = DB::makeRecordList(record);
    const int written = !row ? writer.deleteById(one) : inFile ? writer.updateList(one) : writer.insertList(one);
    // Zero is not a refusal; only a negative result is.
    if (written < 0) {
        lastRefusalLocked_ = DB::SaveRetry::isLockCode(writer.lastError());
        // The refused write changed nothing in the file, so the entry keeps the answer the caller
        // gave about its row.
        fileLag_[key] = inFile ? FileLag::OtherValues : FileLag::NoRow;
        return false;
    }
    fileLag_.erase(key);
    return true;
}

bool RawAccountManager::writeNow(const std::string& key, bool inFile, const char* what) {
    // A change of a key that waits already is not reported again.
    const bool wasSaved = isSaved(key);
    const bool written = write(key, inFile, Attempt{0, wasSaved});
    if (!written && wasSaved) reportRefused(what);
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
    if (!wasSaved || !written) savedChanged.notify(key);
    return written;
}

void RawAccountManager::writePending(const Attempt& attempt) {
    // The keys are copied because write erases entries from the map during the loop, and a
    // savedChanged listener may do so too; a key that is gone by its turn is skipped.
    std::vector<std::string> keys;
    for (const auto& lag : fileLag_) keys.push_back(lag.first);
    for (const std::string& key : keys) {
        const auto lag = fileLag_.find(key);
        if (lag == fileLag_.end()) continue;
        const bool deleting = !rows_.contains(key);
        if (!write(key, lag->second == FileLag::OtherValues, attempt)) break;  // the file is still held
        DB::CppSQLite3DB::report(RawAccount::fileName(),
                                 deleting ? "a remembered login is deleted now" : "a remembered login is saved now");
        savedChanged.notify(key);
    }
}

void RawAccountManager::tryAgain() {
    VELMOR_DCHECK_UI_THREAD();
    // No wait, since this runs on the UI thread, and no report from the writer, since the first
    // refusal was reported already.
    writePending(Attempt{0, false});
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

void RawAccountManager::flushPending(int waitMs) {
    VELMOR_DCHECK_UI_THREAD();
    if (fileLag_.empty()) return;
    // At exit the writer may wait and report. The first refusal ends the round, so a lock that
    // stays held is not waited for again for each key.
    writePending(Attempt{waitMs, true});
    if (!fileLag_.empty())
        DB::CppSQLite3DB::report(RawAccount::fileName(), std::to_string(fileLag_.size()) +
                                                             " change(s) of the remembered logins could not be "
                                                             "written before the end");
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

bool RawAccountManager::isDeletionWaiting(const std::string& key) const {
    // A refused add or refresh still has its row in the list, so a waiting key without a row
    // stands for a deletion.
    return fileLag_.find(key) != fileLag_.end() && !rows_.contains(key);
}

int RawAccountManager::deletionsWaiting() const {
    int count = 0;
    for (const auto& lag : fileLag_)
        if (!rows_.contains(lag.first)) ++count;
    return count;
}

void RawAccountManager::selectDefaultAccount() {
    VELMOR_DCHECK_UI_THREAD();
    // When this finds a row, the next call returns at once because a selection exists; "com" gets
    // its turn only when "cn" has no row left to offer.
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
    const std::shared_ptr<RawAccount> row = rows_.find(key);
    // Gone from the list already: at most its deletion still waits for the file.
    if (!row) return isSaved(key);
    // Asked while the row is still listed. If its insert never reached the file the answer is
    // false, and write then drops the entry without opening the file.
    const bool inFile = fileHasRow(key, true);
    const std::string site = siteOf(*row);
    // The row has to be gone before writeNow, because write deletes only when the list no longer
    // has the key.
    rows_.removeByName(key);
    // Done before the write, so savedChanged listeners find the list and its selection settled,
    // and a refusal does not hold the selection back.
    reselectAfterRemoval(site);
    return writeNow(key, inFile, "deleted");
}

void RawAccountManager::reselectAfterRemoval(const std::string& site) {
    // Every match is selected in turn, so the least recently used one ends up selected.
    for (int i = 0; i < rows_.size(); ++i) {
        const std::shared_ptr<RawAccount> row = rows_.get(i);
        if (siteOf(*row) == site && !isLoggedIn(*row)) rows_.setCurrentIndex(i);
    }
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

// An empty list gives false; a row whose account is not in the account list counts as not logged
// in.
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
    // The account's own name part is preferred and the stored site is the fallback. saveLogin
    // fills exchange_name from that same name part, so the two agree for rows made here.
    return account ? account->getFirstNamePart() : row.exchange_name;
}

}  // namespace NData
}  // namespace Velmor
