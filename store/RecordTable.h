#pragma once
// What the record-table writers and readers share, independent of the record type: the
// table check, the statement texts and the parsing of numeric column texts.

#include <string>
#include <vector>

#include "store/CppSQLite3DB.h"
#include "store/RawObject.h"
#include "store/SqlField.h"

namespace Velmor {
namespace DB {
namespace RecordTable {

enum class Write { Insert, Update, Delete };

// Why a table could not be read. Damaged: the file itself is unusable (not a database, a
// corrupt page, a table without the columns of its schema, a folder in its place, a file the
// user may not read) and will fail the same way at every start. Unavailable: it could not be
// got at this time (busy past the time-out, locked, an I/O error, no room, too many files
// open), so the file may be fine.
enum class ReadFailure { None, Unavailable, Damaged };
// The kind of a failed statement's SQLite result code.
ReadFailure readFailureOf(int sqliteCode);
// The kind of a refused open of the file at `path`: SQLite says only that it cannot open
// it, so the entry is looked at. Something other than a file in its place (a folder, a FIFO,
// a symbolic link to nothing), or a file the user may not read, is damaged; anything else is
// taken as readFailureOf(sqliteCode).
ReadFailure openFailureOf(const std::string& path, int sqliteCode);

// Whether the file has a table of that name; false when the check itself failed.
bool tableExists(CppSQLite3DB& db, const std::string& table, bool& exists);

// Creates the table ("CREATE TABLE <table> (<schema>);") when the file lacks it. False
// when the check or the creation failed.
bool ensureTable(CppSQLite3DB& db, const std::string& table, const std::string& schema);

// The column names of a CREATE TABLE column list: the first word of each definition.
std::vector<std::string> schemaColumns(const std::string& schema);
// The names of the table's columns in the file; false when they could not be read.
bool tableColumns(CppSQLite3DB& db, const std::string& table, std::vector<std::string>& names);
// Whether the file's table has every one of the columns. A table made by another program
// or a damaged file would otherwise read as rows of empty values: each missing column is
// reported with the database and the table. False also when the columns could not be read.
bool checkColumns(CppSQLite3DB& db, const std::string& table,
                  const std::vector<std::string>& columns);

// INSERT INTO t (id,c1,c2)  VALUES(?,? ,? );
SqlStatement buildInsert(const std::string& table, const RawObject& record);
// UPDATE t set c1= ?,c2= ? WHERE id = ?;
SqlStatement buildUpdate(const std::string& table, const RawObject& record);
// DELETE FROM t WHERE id=?;
SqlStatement buildDelete(const std::string& table, const RawObject& record);
SqlStatement build(Write kind, const std::string& table, const RawObject& record);

// Opens the file, makes sure of the table and runs the statements as one transaction,
// then closes. True when all of it succeeded; on failure nothing of it stays in the file.
bool runWrites(CppSQLite3DB& db, const std::string& path, const std::string& table,
               const std::string& schema, const std::vector<SqlStatement>& statements);

// Reads an int the way an input stream does: leading white space, an optional sign and
// the digits up to the first other character ("1.5" gives 1). Text without digits gives
// 0; a value out of range gives the nearest limit.
int parseInt(const std::string& text);
// Reads the leading number of a text the same way (a double); none gives 0.
double parseDouble(const std::string& text);

}  // namespace RecordTable
}  // namespace DB
}  // namespace Velmor
