/*
 * Wraps one SQLite handle behind a re-entrant lock and turns SQLite's results into return values,
 * a stored last error and lines on stderr. Statements are prepared, bound to their values, stepped
 * and finalized here; a query that finds a row is instead handed to the caller still open, with
 * the lock held, until finishQuery ends both. open must succeed before statements can run, and
 * close rolls back a transaction left unfinished. Failures of statements and of SQLite's open pass
 * through fail, which keeps the code for lastError even while reporting is switched off.
 */
#include "store/CppSQLite3DB.h"

#include "core/NumberText.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Velmor {
namespace DB {

namespace {

// Accepts both separators, so "data\store/config.db" gives "config.db"; a path without one is
// returned whole.
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Binds a numeric-marked value as SQLite would have read the unquoted literal.
int bindNumeric(sqlite3_stmt* st, int index, const std::string& v) {
    int64_t i = 0;
    // Whole numbers are tried before reals, because a double cannot hold every 64-bit integer:
    // 9007199254740993 would become 9007199254740992.
    if (Util::wholeInt64(v, i)) return sqlite3_bind_int64(st, index, i);
    double d = 0;
    if (Util::wholeDouble(v, d)) return sqlite3_bind_double(st, index, d);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does not depend on how long
    // the string lives.
    return sqlite3_bind_text(st, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

int bindAll(sqlite3_stmt* st, const SqlParams& params) {
    const int expected = sqlite3_bind_parameter_count(st);
    // SQLite would take a placeholder without a value as NULL and run the statement anyway, so a
    // count that differs is refused before anything is bound. The callers word SQLITE_RANGE
    // themselves, as SQLite has recorded no error for this check.
    if (expected != static_cast<int>(params.size())) return SQLITE_RANGE;
    for (int i = 0; i < expected; ++i) {
        const SqlParam& p = params[static_cast<size_t>(i)];
        // SQLite numbers placeholders from 1, the vector from 0.
        const int rc = p.numeric ? bindNumeric(st, i + 1, p.value)
                                 : sqlite3_bind_text(st, i + 1, p.value.data(),
                                                     static_cast<int>(p.value.size()),
                                                     SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace

CppSQLite3DB::CppSQLite3DB() = default;

CppSQLite3DB::~CppSQLite3DB() { close(); }

void CppSQLite3DB::report(const std::string& database, const std::string& message) {
    std::string line = "velmor: database ";
    line += database.empty() ? std::string("(none)") : database;
    line += ": ";
    line += message;
    line += '\n';
    // One write per line, so that lines of two threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CppSQLite3DB::reportError(const std::string& database, const std::string& what, int code,
                               const char* reason) {
    // A null reason is replaced first, since appending a null pointer to a string is undefined.
    report(database, what + " failed: " + (reason ? reason : "unknown error") + " (code " +
                         std::to_string(code) + ")");
}

void CppSQLite3DB::fail(const std::string& what, int code, const char* reason) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266, is kept as 10,
    // SQLITE_IOERR.
    lastError_ = code & 0xFF;
    if (reportFailures_) reportError(databaseName_, what, code, reason);
}

void CppSQLite3DB::setBusyTimeout(int ms) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Kept even while closed, as open applies it to the new handle. A negative time counts as 0,
    // which means no waiting.
    busyTimeout_ = ms < 0 ? 0 : ms;
    if (handle_) sqlite3_busy_timeout(handle_, busyTimeout_);
}

void CppSQLite3DB::setReportFailures(bool report) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    reportFailures_ = report;
}

int CppSQLite3DB::lastError() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return lastError_;
}

int CppSQLite3DB::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (path.empty()) {
        // This refusal and the next go to reportError directly, so lastError keeps the code it
        // had.
        reportError(databaseName_, "open", kCannotOpen, "empty path");
        return kCannotOpen;
    }
    if (handle_) {
        reportError(baseName(path), "open", kCannotOpen, "connection is already open");
        return kCannotOpen;
    }
    // Set before the checks, so that a failed open is reported under the file it was about.
    databaseName_ = baseName(path);
    // Only a regular file (or none, made here) is a database. SQLite would make the missing
    // target of a link to nothing wherever it points, and block for ever reading a FIFO.
    struct stat entry;
    // lstat sees the entry itself and stat what it leads to: a link to nothing passes the first
    // and fails the second, while a link to a regular file passes both. When lstat finds nothing,
    // SQLite goes on to create the file.
    if (::lstat(path.c_str(), &entry) == 0) {
        struct stat target;
        if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
            fail("open", SQLITE_CANTOPEN, "not a regular file (a link to nothing, a pipe, a folder or a device)");
            return kCannotOpen;
        }
    }
    sqlite3* handle = nullptr;
    // Our own lock serialises every use of the connection, so SQLite's per-call mutex is
    // not needed.
    const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when the open failed. It carries the message and
        // still has to be closed, after the message is read.
        fail("open", rc, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return kCannotOpen;
    }
    sqlite3_busy_timeout(handle, busyTimeout_);
    // Stored only after success, so isOpen stays false after any failed open.
    handle_ = handle;
    lastError_ = 0;
    return kOk;
}

int CppSQLite3DB::close() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!handle_) return kOk;
    // A group of writes still open here did not complete: drop it rather than commit half.
    if (sqlite3_get_autocommit(handle_) == 0) runSimple("rollback transaction;");
    // close_v2 waits for statements a reader still holds instead of failing.
    const int rc = sqlite3_close_v2(handle_);
    if (rc != SQLITE_OK) reportError(databaseName_, "close", rc, sqlite3_errstr(rc));
    handle_ = nullptr;
    return rc;
}

bool CppSQLite3DB::isOpen() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return handle_ != nullptr;
}

// Failures come back as SQLite's positive codes, unlike execute, where the negative sign leaves
// room for a row count. On a closed object the result is 26 while lastError gives 21.
int CppSQLite3DB::runSimple(const char* sql) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!handle_) {
        fail(sql, kNotOpen, "database is not open");
        return kCannotOpen;
    }
    const int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(sql, rc, sqlite3_errmsg(handle_));
    return rc;
}

int CppSQLite3DB::execute(const std::string& sql) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!handle_) {
        fail(sql, kNotOpen, "database is not open");
        return -kNotOpen;
    }
    const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(sql, rc, sqlite3_errmsg(handle_));
        return -rc;
    }
    return sqlite3_changes(handle_);
}

int CppSQLite3DB::execute(const std::string& sql, const SqlParams& params) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!handle_) {
        fail(sql, kNotOpen, "database is not open");
        return -kNotOpen;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK || !st) {
        // Empty text or a lone comment compiles without error to no statement. The code is
        // replaced because minus SQLITE_OK is 0, which a caller would read as success.
        if (rc == SQLITE_OK) rc = SQLITE_MISUSE;
        fail(sql, rc, st ? sqlite3_errmsg(handle_) : "no statement");
        sqlite3_finalize(st);
        return -rc;
    }
    rc = bindAll(st, params);
    if (rc == SQLITE_OK) {
        // Rows are stepped over and dropped. A failed bind skips the loop and is handled by the
        // same check below as a failed step.
        do rc = sqlite3_step(st);
        while (rc == SQLITE_ROW);
    }
    if (rc != SQLITE_DONE) {
        fail(sql, rc, rc == SQLITE_RANGE ? "wrong number of values" : sqlite3_errmsg(handle_));
        sqlite3_finalize(st);
        return -rc;
    }
    sqlite3_finalize(st);
    return sqlite3_changes(handle_);
}

CppSQLite3Query CppSQLite3DB::query(const std::string& sql, const SqlParams& params) {
    CppSQLite3Query q;
    q.databaseName_ = databaseName_;
    q.sql_ = sql;
    // Locked by hand, since the lock has to outlast this function when a row is found; each of the
    // other returns must release it itself.
    mutex_.lock();
    if (!handle_) {
        fail(sql, kNotOpen, "database is not open");
        mutex_.unlock();
        q.failed_ = true;
        q.errorCode_ = kNotOpen;
        return q;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK || !st) {
        // Text that compiles to no statement gives an empty query here, not a failed one, unlike
        // in execute.
        if (rc != SQLITE_OK) {
            fail(sql, rc, sqlite3_errmsg(handle_));
            q.failed_ = true;
            q.errorCode_ = lastError_;
        }
        sqlite3_finalize(st);
        mutex_.unlock();
        return q;
    }
    rc = bindAll(st, params);
    // The first step is taken here, so an error in running the statement shows at once and a
    // returned row can be read without advancing first.
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        q.statement_ = st;
        q.atEnd_ = false;
        q.columnCount_ = sqlite3_column_count(st);
        q.connection_ = this;  // keeps the lock until finishQuery
        return q;
    }
    if (rc == SQLITE_DONE) {
        // No rows: the statement has nothing more to give, and it must not be finalized
        // later outside the lock.
        q.columnCount_ = sqlite3_column_count(st);
        sqlite3_finalize(st);
        mutex_.unlock();
        return q;
    }
    fail(sql, rc, rc == SQLITE_RANGE ? "wrong number of values" : sqlite3_errmsg(handle_));
    sqlite3_finalize(st);
    mutex_.unlock();
    q.failed_ = true;
    q.errorCode_ = lastError_;
    return q;
}

void CppSQLite3DB::finishQuery(CppSQLite3Query& query) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Dropping the statement now ends its read of the file, so writers are not held up
    // by a query object that merely lingers.
    query.finalize();
    // The lock is held twice here, once by the query and once by the guard above: this unlock
    // gives back the query's hold, the guard its own on return. Clearing connection_ keeps a
    // second call from unlocking again. The call must come from the thread that ran the query, as
    // a recursive mutex can be released only by its owner.
    if (query.connection_ == this) {
        query.connection_ = nullptr;
        mutex_.unlock();
    }
}

int CppSQLite3DB::queryScalar(const std::string& sql, const SqlParams& params) {
    int value = 0;
    queryScalar(sql, params, value);
    return value;
}

bool CppSQLite3DB::queryScalar(const std::string& sql, const SqlParams& params, int& value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    value = 0;
    CppSQLite3Query q = query(sql, params);
    const bool ok = !q.failed();
    // A count of 3 arrives as the text "3" and becomes 3; without a row the value stays 0 and the
    // result is still true.
    if (ok && !q.atEnd() && q.columnCount() > 0) value = Util::leadingInt32Or0(q.columnText(0));
    // Also called for a failed query, where no lock is left to release.
    finishQuery(q);
    return ok;
}

int CppSQLite3DB::beginTransaction() { return runSimple("begin immediate transaction;"); }
int CppSQLite3DB::commitTransaction() { return runSimple("commit transaction;"); }
int CppSQLite3DB::rollbackTransaction() { return runSimple("rollback transaction;"); }

bool CppSQLite3DB::inTransaction() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A closed connection answers false without asking SQLite, so callers may test this after a
    // failed open.
    return handle_ && sqlite3_get_autocommit(handle_) == 0;
}

}  // namespace DB
}  // namespace Velmor
