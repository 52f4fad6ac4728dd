#pragma once
// Named text values (the chart's template slots) in the table appkey of config.db, with a
// write-through cache.
//
// Threading: used from the UI thread and from the serial executor (template saves). Every
// operation, the cache included, runs under the connection's lock, so a write from one
// thread waits for a read or write in progress on the other.
//
// Values are stored verbatim (bound, UTF-8 in the file and in the cache). The cache holds
// only what the file holds: a value the file refused is reported on the standard error
// stream and leaves the cache, so a later read asks the file again. A file whose appkey
// table lacks a column is not used at all (reported the same way). How the last load of the
// file went tells the start-up a damaged file (every save would fail, at every start) from
// one that was merely busy.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/CppSQLite3DB.h"
#include "store/RecordTable.h"
#include "store/SqlField.h"

namespace Velmor {
namespace DB {

class AppKeyStore {
public:
    static constexpr int kNoDataPath = 16;
    // The file in the data folder, and its one table.
    static constexpr char kFileName[] = "config.db";
    static constexpr char kTableName[] = "appkey";

    // The one store, a function-local static: it outlives the exit registry and is closed
    // by the entry point after the message loop.
    static AppKeyStore* getInstance();

    // "TEMPLATE_CONFIG" for slot 0, "TEMPLATE_CONFIG_<n>" for slots 1 to 5.
    static std::string templateConfigKey(int slot);

    // Sets the database file, loads every row into the cache and closes the file again. The
    // same path a second time does nothing. Returns 0.
    int setDataPath(const std::wstring& path);
    int setDataPath(const std::string& utf8Path);
    // Loads the file of the data path again from scratch (after a damaged one was moved
    // aside, a new one is made); returns how it went, as loadFailure does.
    RecordTable::ReadFailure reload();
    // Why the last load of the file failed; None when it was read (or no path is set).
    RecordTable::ReadFailure loadFailure() const;

    // How a lookup went: a row, no row, or the file could not be read (so nothing is known of
    // the key, and a default must not be written over it).
    enum class Lookup { Found, Missing, Unread };
    // The value of key (keysub narrows the file lookup; the cache is keyed by key alone).
    // A key without a row reads as Missing with the empty text and is not looked up again
    // this run; a lookup that failed is tried again next time. While the last load of the
    // whole file failed (busy, damaged), keys not in the cache are Unread without going to
    // the file: only reload() reads it again, so a held file costs one wait, not one per key.
    Lookup lookup(const std::string& key, const std::string& keysub, std::string& value);
    // The same, with "" for Missing and Unread alike.
    std::string getValue(const std::string& key, const std::string& keysub);
    // Writes the value's row (update when one exists, else insert) in one transaction and
    // caches it. False when it was not written; before a data path is set there is no file
    // and the value lives in the cache only.
    bool setValue(const std::string& key, const std::string& keysub, const std::string& value);
    // The same, waiting up to waitMs for another connection's lock instead of the busy
    // time-out, and saying nothing on stderr of a refusal unless `report` (a save its owner
    // tries again until the file takes it is reported once).
    bool setValue(const std::string& key, const std::string& keysub, const std::string& value, int waitMs,
                  bool report);
    // SQLite's primary result code of the latest failure on the connection (0: none).
    int lastError() const { return db_.lastError(); }

    // Whether a data path is set (before it, values live in the cache only).
    bool hasDataPath() const;

    // Closes the connection under its lock (exit); a later write opens it again.
    void close();
    bool isOpen() const { return db_.isOpen(); }

    AppKeyStore(const AppKeyStore&) = delete;
    AppKeyStore& operator=(const AppKeyStore&) = delete;

    // Tests make their own stores; the program uses getInstance.
    AppKeyStore();
    ~AppKeyStore();

private:
    using Columns = std::vector<std::pair<std::string, std::string>>;

    int ensureOpen();
    // Under the lock: the cache filled from the file afresh.
    void load();
    int createTable(const std::string& name, const Columns& columns);
    // Count of matching rows; false when the count could not be read.
    bool countRows(const std::string& key, const std::string& keysub, int& count);
    // Reads matching rows into the cache; false when the read failed.
    bool loadRows(SqlFieldList conditions);
    bool insertRow(const std::string& key, const std::string& keysub, const std::string& value);
    bool updateRow(const std::string& key, const std::string& keysub, const std::string& value);

    std::string dataPath_;
    RecordTable::ReadFailure loadFailure_ = RecordTable::ReadFailure::None;
    RecordTable::ReadFailure openFailure_ = RecordTable::ReadFailure::None;
    std::map<std::string, std::string> cache_;
    std::map<std::string, Columns> tables_;
    mutable CppSQLite3DB db_;
};

}  // namespace DB
}  // namespace Velmor
