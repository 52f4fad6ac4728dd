/*
 * Assembles SQL texts together with the values to bind: each "?" added to a text is matched by one
 * entry in params, in the same order. buildFieldStatement writes the insert or update and leaves
 * an update's conditions to buildWhereClause. The lists are taken by value so that their strings
 * can be moved into the result.
 */
#include "store/SqlField.h"

namespace Velmor {
namespace DB {

SqlStatement buildWhereClause(const std::string& separator, SqlFieldList conditions) {
    SqlStatement s;
    if (conditions.empty()) return s;
    s.text = " where ";
    bool first = true;
    for (SqlField& c : conditions) {
        if (!first) s.text += separator;
        first = false;
        s.text += c.name;
        s.text += ' ';
        s.text += c.op.empty() ? std::string("=") : c.op;
        s.text += " ?";
        s.params.emplace_back(std::move(c.value));
    }
    return s;
}

SqlStatement buildFieldStatement(const std::string& table, SqlFieldList fields, int kind,
                                 const std::string& separator, SqlFieldList conditions) {
    SqlStatement s;
    if (kind == 0) {
        std::string columns;
        std::string values;
        for (SqlField& f : fields) {
            if (!columns.empty()) {
                columns += ',';
                values += ',';
            }
            columns += f.name;
            values += '?';
            s.params.emplace_back(std::move(f.value), !f.quoted);
        }
        s.text = "insert into " + table + "(" + columns + ") values (" + values + ")";
    } else if (kind == 1) {
        s.text = "update " + table + " set ";
        bool first = true;
        for (SqlField& f : fields) {
            if (!first) s.text += ',';
            first = false;
            s.text += f.name;
            s.text += "=?";
            s.params.emplace_back(std::move(f.value), !f.quoted);
        }
        // Without conditions this adds nothing, and the update reaches every row.
        SqlStatement where = buildWhereClause(separator, std::move(conditions));
        s.text += where.text;
        // Where values follow the set values, as their placeholders do: "update t set a=?,b=?
        // where id = ?" binds a, b, id.
        for (SqlParam& p : where.params) s.params.push_back(std::move(p));
    }
    return s;
}

}  // namespace DB
}  // namespace Velmor
