/*
 * Steps a prepared statement through its rows and holds the connection's lock for as long as
 * connection_ is set. Ending the statement and giving back the lock are separate steps: assignment
 * and destruction call finalize() first and release() second, so SQLite frees the statement while
 * the lock is still held. A step that fails ends the statement at once but leaves the lock with
 * the query.
 */
#include "store/CppSQLite3Query.h"

#include <sqlite3.h>

#include <cstring>

#include "store/CppSQLite3DB.h"

namespace Velmor {
namespace DB {

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept { *this = std::move(other); }

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        // Finalize while this query may still hold the lock, then let go of it.
        finalize();
        release();
        connection_ = other.connection_;
        statement_ = other.statement_;
        atEnd_ = other.atEnd_;
        columnCount_ = other.columnCount_;
        ownsStatement_ = other.ownsStatement_;
        failed_ = other.failed_;
        errorCode_ = other.errorCode_;
        databaseName_ = std::move(other.databaseName_);
        sql_ = std::move(other.sql_);
        // The source must forget both pointers, or its destructor would finalize the statement and
        // unlock the mutex a second time.
        other.connection_ = nullptr;
        other.statement_ = nullptr;
        other.atEnd_ = true;
        other.columnCount_ = 0;
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
    finalize();
    release();
}

void CppSQLite3Query::finalize() {
    // A statement that is not owned is only forgotten here, not finalized.
    if (statement_ && ownsStatement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    atEnd_ = true;
}

// A reader that forgot finishQuery must not leave the connection locked for good.
void CppSQLite3Query::release() {
    if (connection_) {
        CppSQLite3DB* db = connection_;
        // Cleared before the unlock, so a second release() finds null and cannot unlock again.
        connection_ = nullptr;
        db->mutex_.unlock();
    }
}

void CppSQLite3Query::advance() {
    if (!statement_ || atEnd_) return;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return;
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
        return;
    }
    // The low byte of an extended code is its primary code: 266 (SQLITE_IOERR_READ) becomes 10
    // (SQLITE_IOERR). The report below still gets the full code.
    errorCode_ = rc & 0xFF;
    if (connection_) connection_->lastError_ = errorCode_;
    // The message is fetched through the statement's handle, so this has to come before
    // finalize().
    CppSQLite3DB::reportError(databaseName_, sql_, rc, sqlite3_errmsg(sqlite3_db_handle(statement_)));
    finalize();
    failed_ = true;
}

int CppSQLite3Query::columnIndex(const char* name) const {
    if (!statement_) return -1;
    for (int i = 0; i < columnCount_; ++i) {
        const char* n = sqlite3_column_name(statement_, i);
        if (n && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}

std::string CppSQLite3Query::columnText(int index) const {
    if (!statement_ || atEnd_ || index < 0 || index >= columnCount_) return std::string();
    const unsigned char* text = sqlite3_column_text(statement_, index);
    if (!text) return std::string();
    // sqlite3_column_bytes is asked after sqlite3_column_text, so it counts the bytes of the UTF-8
    // form, and zero bytes inside the text are kept.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

}  // namespace DB
}  // namespace Velmor
