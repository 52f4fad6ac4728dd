/*
 * Keeps text values by key in one SQLite table and answers reads from an in-memory map of it.
 * Setting the path or reloading empties the map, opens the file, creates or checks the table,
 * reads the rows and closes the file again. A lookup tries the map first and turns to the file for
 * a key it lacks, provided the last whole load succeeded; the row read lands in the map and is
 * answered from there. A write counts, then updates or inserts, in one transaction, and the map
 * follows the outcome. The private helpers rely on their caller holding the lock.
 */
#include "store/AppKeyStore.h"

#include "core/FileUtil.h"
#include "store/RecordTable.h"

namespace Velmor {
namespace DB {

namespace {
const char* const kTable = AppKeyStore::kTableName;

// An empty keysub adds no condition, so the key alone then decides which rows match. countRows and
// updateRow both build their conditions here, which keeps the rows counted the same as the rows
// updated.
SqlFieldList keyConditions(const std::string& key, const std::string& keysub) {
    SqlFieldList c;
    c.emplace_back("key", key);
    if (!keysub.empty()) c.emplace_back("keysub", keysub);
    return c;
}
}  // namespace

AppKeyStore::AppKeyStore() {
    // createTable writes the columns in this order and ensureOpen checks an existing table against
    // the same names. SQLite numbers dataindex by itself as an integer primary key, which is why
    // insertRow leaves it out.
    tables_[kTable] = {{"dataindex", "integer primary key"},
                       {"key", "varchar(128)"},
                       {"keysub", "varchar(128)"},
                       {"keyvalue", "text"}};
}

AppKeyStore::~AppKeyStore() { close(); }

AppKeyStore* AppKeyStore::getInstance() {
    static AppKeyStore store;
    return &store;
}

std::string AppKeyStore::templateConfigKey(int slot) {
    if (slot == 0) return "TEMPLATE_CONFIG";
    return "TEMPLATE_CONFIG_" + std::to_string(slot);
}

int AppKeyStore::setDataPath(const std::wstring& path) {
    // The caller builds the path the Windows way; the file system wants UTF-8 with "/".
    return setDataPath(Util::nativePath(path));
}

int AppKeyStore::setDataPath(const std::string& utf8Path) {
    std::lock_guard<CppSQLite3DB> lock(db_);
    // The path that is already set is not loaded again, even after a failed load; reload() is the
    // call for that.
    if (utf8Path == dataPath_) return 0;
    cache_.clear();
    db_.close();  // a connection to the previous file must not serve the new one
    dataPath_ = utf8Path;
    // The outcome is kept in loadFailure_, and the 0 returned below says nothing about it.
    load();
    return 0;
}

RecordTable::ReadFailure AppKeyStore::reload() {
    std::lock_guard<CppSQLite3DB> lock(db_);
    cache_.clear();
    db_.close();
    load();
    return loadFailure_;
}

RecordTable::ReadFailure AppKeyStore::loadFailure() const {
    std::lock_guard<CppSQLite3DB> lock(db_);
    return loadFailure_;
}

void AppKeyStore::load() {
    if (ensureOpen() != 0) {
        // With an empty path ensureOpen fails but leaves openFailure_ at None, so having no file
        // does not count as a failed load.
        loadFailure_ = openFailure_;
    } else if (!loadRows(SqlFieldList())) {
        loadFailure_ = RecordTable::readFailureOf(db_.lastError());
    } else {
        loadFailure_ = RecordTable::ReadFailure::None;
    }
    db_.close();
}

int AppKeyStore::ensureOpen() {
    // Reset before the early returns, so that a failure of an earlier attempt is not taken for one
    // of this call.
    openFailure_ = RecordTable::ReadFailure::None;
    if (dataPath_.empty()) return kNoDataPath;
    // An open connection has already passed the table checks below, since a failed check closes
    // it.
    if (db_.isOpen()) return 0;
    if (db_.open(dataPath_) != 0) {
        openFailure_ = RecordTable::openFailureOf(dataPath_, db_.lastError());
        return CppSQLite3DB::kCannotOpen;
    }
    for (const auto& table : tables_) {
        bool exists = false;
        bool ok = RecordTable::tableExists(db_, table.first, exists);
        if (ok && !exists) ok = createTable(table.first, table.second) == 0;
        if (!ok) openFailure_ = RecordTable::readFailureOf(db_.lastError());
        // Only a table that was there before needs its columns compared; one made just now has
        // them from the same list.
        if (ok && exists) {
            std::vector<std::string> columns;
            for (const auto& column : table.second) columns.push_back(column.first);
            // A successful open sets the last error to 0, so a code found after this check comes
            // from a statement run since then.
            ok = RecordTable::checkColumns(db_, table.first, columns);
            // Columns that could not be read are the file's failure; a column missing from
            // a table that was read is a wrong schema, which no later start mends.
            if (!ok)
                openFailure_ = db_.lastError() != 0 ? RecordTable::readFailureOf(db_.lastError())
                                                    : RecordTable::ReadFailure::Damaged;
        }
        if (!ok) {
            // Closed again, so that the next use checks the file afresh instead of taking
            // an open connection as a usable one.
            db_.close();
            return CppSQLite3DB::kCannotOpen;
        }
    }
    return 0;
}

int AppKeyStore::createTable(const std::string& name, const Columns& columns) {
    if (columns.empty()) return kNoDataPath;
    // For the table set up in the constructor the text becomes "create table appkey(dataindex
    // integer primary key,key varchar(128),keysub varchar(128),keyvalue text);".
    std::string sql = "create table " + name + "(";
    bool first = true;
    for (const auto& c : columns) {
        if (!first) sql += ',';
        first = false;
        sql += c.first + ' ' + c.second;
    }
    sql += ");";
    // A successful execute gives 0 or more, so only a negative result is a failure.
    return db_.execute(sql) < 0 ? CppSQLite3DB::kCannotOpen : 0;
}

bool AppKeyStore::countRows(const std::string& key, const std::string& keysub, int& count) {
    SqlStatement where = buildWhereClause(" and ", keyConditions(key, keysub));
    return db_.queryScalar(std::string("select count(*) from ") + kTable + where.text,
                           where.params, count);
}

// An empty list reads the whole table, as load does; lookup passes the conditions of one key. Rows
// go straight into cache_, and those read before a failing step stay there.
bool AppKeyStore::loadRows(SqlFieldList conditions) {
    SqlStatement where = buildWhereClause(" and ", std::move(conditions));
    CppSQLite3Query q =
        db_.query(std::string("select key,keysub,keyvalue from ") + kTable + where.text, where.params);
    const int keyColumn = q.columnIndex("key");
    const int valueColumn = q.columnIndex("keyvalue");
    while (q.hasStatement() && !q.atEnd()) {
        cache_[q.columnText(keyColumn)] = q.columnText(valueColumn);
        q.advance();
    }
    const bool ok = !q.failed();
    // Needed on every path: a query that stands on a row holds the connection lock until this
    // call, and other threads would stay blocked without it.
    db_.finishQuery(q);
    return ok;
}

bool AppKeyStore::insertRow(const std::string& key, const std::string& keysub,
                            const std::string& value) {
    SqlStatement s = buildFieldStatement(
        kTable, {SqlField("key", key), SqlField("keysub", keysub), SqlField("keyvalue", value)}, 0,
        std::string(), SqlFieldList());
    return db_.execute(s.text, s.params) >= 0;
}

bool AppKeyStore::updateRow(const std::string& key, const std::string& keysub,
                            const std::string& value) {
    if (key.empty()) return false;
    SqlStatement s = buildFieldStatement(kTable, {SqlField("keyvalue", value)}, 1, " and ",
                                         keyConditions(key, keysub));
    // An update that matches no row also gives 0 and passes as success, which is why setValue
    // counts the rows first.
    return db_.execute(s.text, s.params) >= 0;
}

AppKeyStore::Lookup AppKeyStore::lookup(const std::string& key, const std::string& keysub, std::string& value) {
    std::lock_guard<CppSQLite3DB> lock(db_);
    value.clear();
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        value = it->second;
        // An empty text in the cache stands for a key without a row, so a row that holds an empty
        // value reads as Missing too.
        return value.empty() ? Lookup::Missing : Lookup::Found;
    }
    // Before a data path is set there is nothing to look up, and the answer stands.
    if (dataPath_.empty()) {
        // Remembers the miss; setDataPath clears the cache, so the key is asked of the file once a
        // path is set.
        cache_.emplace(key, std::string());
        return Lookup::Missing;
    }
    if (loadFailure_ != RecordTable::ReadFailure::None) return Lookup::Unread;
    if (ensureOpen() == 0 && loadRows(keyConditions(key, keysub))) {
        // loadRows hands back no value, it only fills the cache, so the row is picked up from
        // there.
        it = cache_.find(key);
        if (it != cache_.end()) {
            value = it->second;
            return value.empty() ? Lookup::Missing : Lookup::Found;
        }
        cache_.emplace(key, std::string());
        return Lookup::Missing;
    }
    // Nothing is cached for the key on a failure, which lets the next call try the file again.
    return Lookup::Unread;
}

std::string AppKeyStore::getValue(const std::string& key, const std::string& keysub) {
    std::string value;
    lookup(key, keysub, value);
    return value;
}

bool AppKeyStore::setValue(const std::string& key, const std::string& keysub,
                           const std::string& value) {
    return setValue(key, keysub, value, CppSQLite3DB::kBusyTimeoutMs, true);
}

bool AppKeyStore::setValue(const std::string& key, const std::string& keysub, const std::string& value,
                           int waitMs, bool report) {
    std::lock_guard<CppSQLite3DB> lock(db_);
    if (dataPath_.empty()) {
        cache_[key] = value;
        return false;
    }
    // Only for this write: reads keep the connection's own time-out.
    struct WriteSettings {
        CppSQLite3DB& db;
        const int waitBefore;
        // Set before ensureOpen runs, because a connection opened by this write takes its time-out
        // from the same setting. The object is declared after the lock guard and so is destroyed
        // before it, which restores the settings while other threads are still kept out.
        WriteSettings(CppSQLite3DB& d, int waitMs, bool report) : db(d), waitBefore(d.busyTimeout()) {
            db.setBusyTimeout(waitMs);
            db.setReportFailures(report);
        }
        ~WriteSettings() {
            db.setBusyTimeout(waitBefore);
            db.setReportFailures(true);
        }
    } settings(db_, waitMs, report);
    // The count belongs inside the transaction: the write lock is already held, so no other
    // connection can add or remove the row between the count and the write.
    bool ok = ensureOpen() == 0 && db_.beginTransaction() == 0;
    if (ok) {
        int count = 0;
        ok = countRows(key, keysub, count);
        if (ok) ok = count > 0 ? updateRow(key, keysub, value) : insertRow(key, keysub, value);
        if (ok) ok = db_.commitTransaction() == 0;
        // SQLite ends the transaction by itself on some errors, such as a full disk, and a
        // rollback would then fail; a commit refused as busy leaves it open.
        if (!ok && db_.inTransaction()) db_.rollbackTransaction();
    }
    if (ok) {
        cache_[key] = value;
    } else {
        // The older value goes as well, so a later lookup cannot present it as the result of this
        // write.
        cache_.erase(key);
        if (report) CppSQLite3DB::report(db_.databaseName(), "the value of " + key + " was not saved");
    }
    return ok;
}

bool AppKeyStore::hasDataPath() const {
    std::lock_guard<CppSQLite3DB> lock(db_);
    return !dataPath_.empty();
}

// dataPath_ and cache_ are kept, so cached keys are still answered and ensureOpen can open the
// file again.
void AppKeyStore::close() {
    std::lock_guard<CppSQLite3DB> lock(db_);
    db_.close();
}

}  // namespace DB
}  // namespace Velmor
