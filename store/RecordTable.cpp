/*
 * Builds and runs the SQL that record types share, using only their key, column texts and schema.
 * For a write, build picks a statement whose parameters stand in the order of its marks, and
 * runWrites carries out a batch in one transaction, creating the table first when needed. For a
 * read, schemaColumns and checkColumns serve to compare the expected columns with those in the
 * file, and the failure functions sort SQLite codes into damaged or unavailable files.
 */
#include "store/RecordTable.h"

#include "core/NumberText.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Velmor {
namespace DB {
namespace RecordTable {

ReadFailure readFailureOf(int sqliteCode) {
    // The low byte is the primary result code; extended codes add detail above it. For example
    // 267, a kind of SQLITE_CORRUPT, is 256 + 11 and masks to 11.
    switch (sqliteCode & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return ReadFailure::Damaged;
        default:
            return ReadFailure::Unavailable;
    }
}

ReadFailure openFailureOf(const std::string& path, int sqliteCode) {
    if ((sqliteCode & 0xFF) != SQLITE_CANTOPEN) return readFailureOf(sqliteCode);
    // A link to nothing fails the same way at every start.
    struct stat entry;
    struct stat target;
    // lstat looks at the entry itself and stat follows it, so only an existing entry whose target
    // cannot be reached matches; a path with no entry goes on to open and ends as unavailable.
    if (::lstat(path.c_str(), &entry) == 0 && ::stat(path.c_str(), &target) != 0) return ReadFailure::Damaged;
    // Opened only to look at it: without blocking on a pipe, and never as a terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == EACCES || errno == EPERM ? ReadFailure::Damaged : ReadFailure::Unavailable;
    struct stat st;
    const bool regularFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    // A folder opens for reading but is no regular file, so it counts as damaged; for a readable
    // file the cause lies elsewhere and may pass.
    return regularFile ? ReadFailure::Unavailable : ReadFailure::Damaged;
}

bool tableExists(CppSQLite3DB& db, const std::string& table, bool& exists) {
    int count = 0;
    const bool ok = db.queryScalar(
        "select count(*) from sqlite_master where type='table' and name=?", {table}, count);
    // The flag is false after a failed check too, so callers must look at the result first.
    exists = ok && count >= 1;
    return ok;
}

bool ensureTable(CppSQLite3DB& db, const std::string& table, const std::string& schema) {
    bool exists = false;
    if (!tableExists(db, table, exists)) return false;
    if (exists) return true;
    return db.execute("CREATE TABLE " + table + " (" + schema + ");") >= 0;
}

std::vector<std::string> schemaColumns(const std::string& schema) {
    // Definitions are separated by the commas outside parentheses ("DEFAULT(2)", "(10,2)").
    std::vector<std::string> definitions(1);
    // Without the depth, "DECIMAL(10,2)" would be split at its comma and yield a false column
    // "2)".
    int depth = 0;
    for (const char c : schema) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0)
            definitions.emplace_back();
        else
            definitions.back() += c;
    }
    std::vector<std::string> names;
    for (const std::string& d : definitions) {
        size_t begin = 0;
        while (begin < d.size() && std::isspace(static_cast<unsigned char>(d[begin]))) ++begin;
        size_t end = begin;
        while (end < d.size() && !std::isspace(static_cast<unsigned char>(d[end])) && d[end] != '(') ++end;
        if (end > begin) names.push_back(d.substr(begin, end - begin));
    }
    return names;
}

bool tableColumns(CppSQLite3DB& db, const std::string& table, std::vector<std::string>& names) {
    names.clear();
    CppSQLite3Query q = db.query("select name from pragma_table_info(?)", {table});
    while (q.hasStatement() && !q.atEnd()) {
        names.push_back(q.columnText(0));
        q.advance();
    }
    const bool ok = !q.failed();
    db.finishQuery(q);
    return ok;
}

bool checkColumns(CppSQLite3DB& db, const std::string& table,
                  const std::vector<std::string>& columns) {
    std::vector<std::string> present;
    if (!tableColumns(db, table, present)) return false;
    bool ok = true;
    for (const std::string& column : columns) {
        if (std::find(present.begin(), present.end(), column) != present.end()) continue;
        CppSQLite3DB::report(db.databaseName(), "table " + table + " has no column \"" + column +
                                                    "\": wrong schema, its rows are not read");
        // The loop goes on after a miss so that each missing column is reported.
        ok = false;
    }
    return ok;
}

SqlStatement buildInsert(const std::string& table, const RawObject& record) {
    SqlStatement s;
    std::string columns = std::string("INSERT INTO ") + table + " (" + RawObject::kKeyColumn;
    std::string values = "?";
    s.params.emplace_back(record.getId());
    for (auto& column : record.getColumns()) {
        columns += ',';
        columns += column.first;
        values += ",? ";
        // The map is a temporary returned by value, so moving its texts out leaves the record
        // unchanged.
        s.params.emplace_back(std::move(column.second));
    }
    s.text = columns + ")  VALUES(" + values + ");";
    return s;
}

SqlStatement buildUpdate(const std::string& table, const RawObject& record) {
    SqlStatement s;
    s.text = "UPDATE " + table + " set ";
    bool first = true;
    for (auto& column : record.getColumns()) {
        if (!first) s.text += ',';
        first = false;
        s.text += column.first;
        s.text += "= ?";
        s.params.emplace_back(std::move(column.second));
    }
    s.text += std::string(" WHERE ") + RawObject::kKeyColumn + " = ?;";
    // The key goes last because its mark follows those of the columns.
    s.params.emplace_back(record.getId());
    return s;
}

SqlStatement buildDelete(const std::string& table, const RawObject& record) {
    SqlStatement s;
    s.text = "DELETE FROM " + table + " WHERE " + RawObject::kKeyColumn + "=?;";
    s.params.emplace_back(record.getId());
    return s;
}

SqlStatement build(Write kind, const std::string& table, const RawObject& record) {
    switch (kind) {
        case Write::Insert: return buildInsert(table, record);
        case Write::Update: return buildUpdate(table, record);
        case Write::Delete: return buildDelete(table, record);
    }
    return SqlStatement();
}

bool runWrites(CppSQLite3DB& db, const std::string& path, const std::string& table,
               const std::string& schema, const std::vector<SqlStatement>& statements) {
    if (db.open(path) != 0) return false;
    bool ok = db.beginTransaction() == 0;
    // The table is created inside the transaction, so a later failure takes it back together with
    // the rows.
    if (ok) ok = ensureTable(db, table, schema);
    for (size_t i = 0; ok && i < statements.size(); ++i)
        ok = db.execute(statements[i].text, statements[i].params) >= 0;
    if (ok) ok = db.commitTransaction() == 0;
    // SQLite itself ends the transaction on some errors, such as a full disk, so the rollback is
    // done only while one is still open, as after a commit refused by a lock.
    if (!ok && db.inTransaction()) db.rollbackTransaction();
    db.close();
    return ok;
}

int parseInt(const std::string& text) { return Util::leadingInt32Or0(text); }

double parseDouble(const std::string& text) {
    double v = 0;
    // An overflow reads as the infinity of its sign, as the column's REAL would.
    return Util::leadingDouble(text, v) == Util::NumberRead::NoNumber ? 0.0 : v;
}

}  // namespace RecordTable
}  // namespace DB
}  // namespace Velmor
