#pragma once
// The record-table reader on SQLite. T provides tableName(), getSchema() and
// readRow(CppSQLite3Query&). Reading a missing table creates it, empty. A table that lacks a
// column of the schema is not read (no list) and the missing column is reported: its rows
// would otherwise come in with empty values.
//
// Threading: one operation at a time per object; the program uses them on the UI thread.

#include <string>
#include <utility>
#include <vector>

#include "store/CppSQLite3DB.h"
#include "store/DBQuery.h"
#include "store/RecordTable.h"

namespace Velmor {
namespace DB {

template <typename T>
class SQLiteQuery : public DBQuery<T> {
public:
    using typename DBQuery<T>::RecordArray;

    explicit SQLiteQuery(std::string path) : path_(std::move(path)) {}

    std::shared_ptr<RecordArray> query() override {
        if (db_.open(path_) != 0) return nullptr;
        std::shared_ptr<RecordArray> rows;
        static const std::vector<std::string> columns = RecordTable::schemaColumns(T::getSchema());
        if (RecordTable::ensureTable(db_, T::tableName(), T::getSchema()) &&
            RecordTable::checkColumns(db_, T::tableName(), columns)) {
            CppSQLite3Query q = db_.query("SELECT * FROM " + T::tableName() + ";");
            if (!q.failed()) {
                rows = std::make_shared<RecordArray>();
                while (q.hasStatement() && !q.atEnd()) {
                    rows->add(T::readRow(q));
                    q.advance();
                }
                if (q.failed()) rows.reset();
            }
            db_.finishQuery(q);
        }
        db_.close();
        return rows;
    }

    const std::string& getPath() const { return path_; }

private:
    std::string path_;
    CppSQLite3DB db_;
};

}  // namespace DB
}  // namespace Velmor
