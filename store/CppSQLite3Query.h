#pragma once
// Cursor over the rows of one SELECT on a CppSQLite3DB connection.
//
// Reading protocol: take the query from CppSQLite3DB::query, read rows while !atEnd() with
// columnIndex/columnText and advance(), then CppSQLite3DB::finishQuery, then drop the query.
// A query that stands on a row holds its connection's lock until finishQuery (or its
// destruction), so rows are read without another thread slipping statements in between;
// read promptly and on the thread that made the query.
//
// A read that ends because SQLite failed (compile error, I/O error, corrupt file, busy) is
// not a complete result: failed() tells the reader so, and the failure has been reported on
// the standard error stream.

#include <string>

struct sqlite3_stmt;

namespace Velmor {
namespace DB {

class CppSQLite3DB;

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    // True when there is no current row (also without a statement).
    bool atEnd() const { return atEnd_; }
    // Steps to the next row. A step error drops the statement, ends the rows and marks the
    // query failed.
    void advance();
    // Index of the first result column named exactly `name`, -1 when there is none.
    int columnIndex(const char* name) const;
    int columnIndex(const std::string& name) const { return columnIndex(name.c_str()); }
    // Text of a column of the current row, byte for byte; NULL, a bad index or no row give
    // the empty text.
    std::string columnText(int index) const;
    int columnCount() const { return columnCount_; }
    bool hasStatement() const { return statement_ != nullptr; }
    // True when the rows ended because of an error rather than at the end of the result.
    bool failed() const { return failed_; }
    // SQLite's primary result code of that error (0 when none).
    int errorCode() const { return errorCode_; }

private:
    friend class CppSQLite3DB;
    void finalize();
    void release();

    CppSQLite3DB* connection_ = nullptr;  // set only while this query holds the lock
    sqlite3_stmt* statement_ = nullptr;
    bool atEnd_ = true;
    int columnCount_ = 0;
    bool ownsStatement_ = true;
    bool failed_ = false;
    int errorCode_ = 0;
    std::string databaseName_;  // for error reports
    std::string sql_;           // statement text (never holds values: they are bound)
};

}  // namespace DB
}  // namespace Velmor
