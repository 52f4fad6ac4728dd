#pragma once
// One SQLite connection and the lock that serialises its use.
//
// Failures are return values; nothing here throws (but std::bad_alloc). Every failure of an
// open, a statement or a transaction is also reported on the standard error stream with the
// database's file name, the statement text and SQLite's reason. Statement texts never carry
// values: values are bound to "?" placeholders, so a report never shows user data and no
// value can change what a statement does.
//
// Transactions: a statement outside a transaction is committed by SQLite when it returns.
// Writes that belong together go between beginTransaction and commitTransaction (or
// rollbackTransaction on failure), under the connection lock, so a crash never leaves half
// of them behind and another thread cannot slip its statements into the group.
//
// Waiting: another process (or connection) holding the file's lock is waited for up to the
// busy time-out, by reads and writes alike. The time-out is short: the UI thread reads and
// writes the store, and a file held for long by another program (a backup or sync tool) must
// neither freeze the windows nor keep Ctrl+C from ending the program; the start-up waits for
// such a file on the loop's clock instead (DataFileProbe), and the program's saves are tried
// without any wait here and tried again on the loop's clock until the file takes them
// (SaveRetry): setBusyTimeout(0). A group takes the write lock when it begins
// (an immediate transaction): a group that read first and asked for the write lock later
// would be refused at once, since SQLite does not let a reader wait for a writer that may
// in turn be waiting for that reader.
//
// Threading: every call takes the connection lock (re-entrant). A query standing on a row
// keeps the lock until finishQuery, so the thread reading it may go on using the connection
// while other threads wait. Hold the lock yourself (std::lock_guard<CppSQLite3DB>) around a
// group of calls that must not interleave with another thread's.

#include <mutex>
#include <string>
#include <vector>

#include "store/CppSQLite3Query.h"

struct sqlite3;

namespace Velmor {
namespace DB {

// A value bound to one "?" placeholder. Text values are bound as text; a value marked
// numeric is bound as an integer or a real when it reads as one (else as text), the way an
// unquoted literal would have been taken.
struct SqlParam {
    std::string value;
    bool numeric = false;

    SqlParam() = default;
    SqlParam(std::string v, bool isNumeric = false) : value(std::move(v)), numeric(isNumeric) {}
    SqlParam(const char* v) : value(v) {}
};
using SqlParams = std::vector<SqlParam>;

class CppSQLite3DB {
public:
    static constexpr int kOk = 0;
    static constexpr int kCannotOpen = 26;  // result of open for an empty path or a refusal
    static constexpr int kNotOpen = 21;     // SQLITE_MISUSE: statement on a closed object
    // The busy time-out of a new object.
    static constexpr int kBusyTimeoutMs = 250;

    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    // Closes the connection when it is open.
    virtual ~CppSQLite3DB();

    // Opens (creating when missing) the database file. Paths are UTF-8 on this platform.
    // Returns 0, or 26 for an empty path, for an entry that is not a regular file (a link to
    // nothing, a FIFO, a folder) or when SQLite refuses; the object then stays closed. Open
    // only a closed object.
    int open(const std::string& path);
    // Closes the connection; a closed object does nothing. An open transaction is rolled
    // back: writes are committed by the operation that made them, never by a close.
    // Returns 0, or SQLite's code when the close failed.
    int close();
    bool isOpen() const;

    // Runs a statement that yields no rows. Returns the number of rows it changed (0 or
    // more), or minus SQLite's result code on failure (minus kNotOpen when closed).
    int execute(const std::string& sql);
    int execute(const std::string& sql, const SqlParams& params);

    // Compiles, binds and steps once. On a row the query holds the connection lock; see
    // CppSQLite3Query for the reading protocol.
    CppSQLite3Query query(const std::string& sql, const SqlParams& params = {});
    // Ends the reading of a query: releases the lock when the query holds it. Call exactly
    // once per query, whatever was read.
    void finishQuery(CppSQLite3Query& query);

    // The first column of the first row as an integer (atoi of its text; NULL gives 0); 0
    // when there is no row or the read failed.
    int queryScalar(const std::string& sql, const SqlParams& params = {});
    // The same, telling failure apart: false when the statement failed (value then 0).
    bool queryScalar(const std::string& sql, const SqlParams& params, int& value);

    // "begin immediate transaction;" (a group of writes: takes the write lock now, waiting
    // up to the busy time-out), "commit transaction;" and "rollback transaction;". Return 0,
    // 26 when closed, else SQLite's code.
    int beginTransaction();
    int commitTransaction();
    int rollbackTransaction();
    bool inTransaction() const;

    // BasicLockable, for std::lock_guard<CppSQLite3DB> around a group of calls.
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

    // File name of the open (or last opened) database, for messages.
    const std::string& databaseName() const { return databaseName_; }

    int busyTimeout() const { return busyTimeout_; }
    // How long another connection's lock is waited for, from now on (also by a later open).
    void setBusyTimeout(int ms);
    // Whether failures are reported on the standard error stream (on by default). A save that
    // is tried again until it is written says so once, not at every try.
    void setReportFailures(bool report);

    // SQLite's primary result code of the latest failure on this connection (an open, a
    // statement, a step of a query's rows), 0 when nothing failed since the last open.
    // Callers use it to tell a damaged file (SQLITE_CORRUPT, SQLITE_NOTADB) from one they
    // could not get at for the moment (busy, locked, I/O).
    int lastError() const;

    // Writes one failure report on the standard error stream. `what` names the operation
    // (a statement text or "open"), never a value.
    static void reportError(const std::string& database, const std::string& what, int code,
                            const char* reason);
    // Writes one line "velmor: database <database>: <message>" on the standard error stream.
    static void report(const std::string& database, const std::string& message);

private:
    friend class CppSQLite3Query;
    int runSimple(const char* sql);

    // Records the failure's code and reports it.
    void fail(const std::string& what, int code, const char* reason);

    mutable std::recursive_mutex mutex_;
    sqlite3* handle_ = nullptr;
    int lastError_ = 0;
    int busyTimeout_ = kBusyTimeoutMs;
    bool reportFailures_ = true;
    std::string databaseName_;
};

}  // namespace DB
}  // namespace Velmor
