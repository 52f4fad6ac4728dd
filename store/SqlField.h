#pragma once
// Builders of insert, update and where texts from field lists, for the key store.
//
// Values never enter the text: each becomes a "?" placeholder and is returned beside the
// text for binding, so a value holding an apostrophe, a semicolon or any other byte is
// stored exactly as given. Table names, column names and operators come from the program.

#include <string>
#include <vector>

#include "store/CppSQLite3DB.h"

namespace Velmor {
namespace DB {

struct SqlField {
    bool quoted = true;   // a text value; false: bound as a number when it reads as one
    std::string name;     // column name
    std::string value;    // value text
    std::string op;       // comparison of a condition; empty means "="

    SqlField() = default;
    SqlField(std::string n, std::string v, bool q = true, std::string o = std::string())
        : quoted(q), name(std::move(n)), value(std::move(v)), op(std::move(o)) {}
};
using SqlFieldList = std::vector<SqlField>;

// A statement text with its values in placeholder order.
struct SqlStatement {
    std::string text;
    SqlParams params;
};

// kind 0: insert into table(c1,c2) values (?,?)
// kind 1: update table set c1=?,c2=? + where clause
// any other kind: an empty statement.
SqlStatement buildFieldStatement(const std::string& table, SqlFieldList fields, int kind,
                                 const std::string& separator, SqlFieldList conditions);

// Empty for no conditions; else " where c1 = ?" joined by the separator (" and ").
SqlStatement buildWhereClause(const std::string& separator, SqlFieldList conditions);

}  // namespace DB
}  // namespace Velmor
