#include "store/RecordTable.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Velmor {
namespace DB {
namespace RecordTable {

bool tableExists(CppSQLite3DB& db, const std::string& table, bool& exists) {
    int count = 0;
    const bool ok = db.queryScalar(
        "select count(*) from sqlite_master where type='table' and name=?", {table}, count);
    exists = ok && count >= 1;
    return ok;
}

bool ensureTable(CppSQLite3DB& db, const std::string& table, const std::string& schema) {
    bool exists = false;
    if (!tableExists(db, table, exists)) return false;
    if (exists) return true;
    return db.execute("CREATE TABLE " + table + " (" + schema + ");") >= 0;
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
    if (ok) ok = ensureTable(db, table, schema);
    for (size_t i = 0; ok && i < statements.size(); ++i)
        ok = db.execute(statements[i].text, statements[i].params) >= 0;
    if (ok) ok = db.commitTransaction() == 0;
    if (!ok && db.inTransaction()) db.rollbackTransaction();
    db.close();
    return ok;
}

int parseInt(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    errno = 0;
    const long long v = std::strtoll(start, nullptr, 10);
    if (errno == ERANGE || v > INT_MAX) return v < 0 ? INT_MIN : INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double parseDouble(const std::string& text) {
    const char* p = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    return end == p ? 0.0 : v;
}

}  // namespace RecordTable
}  // namespace DB
}  // namespace Velmor
