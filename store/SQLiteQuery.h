#pragma once
// The record-table reader on SQLite. T provides tableName(), getSchema() and
// readRow(CppSQLite3Query&). Reading a missing table creates it, empty. A table that lacks a
// column of the schema is not read (no list) and the missing column is reported: its rows
// would otherwise come in with empty values. After a read without a list, lastFailure()
// tells a damaged file from one that could not be got at.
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
        failure_ = RecordTable::ReadFailure::None;
        if (db_.open(path_) != 0) {
            failure_ = RecordTable::openFailureOf(path_, db_.lastError());
            return nullptr;
        }
        std::shared_ptr<RecordArray> rows;
        static const std::vector<std::string> columns = RecordTable::schemaColumns(T::getSchema());
        if (!RecordTable::ensureTable(db_, T::tableName(), T::getSchema())) {
            failure_ = RecordTable::readFailureOf(db_.lastError());
        } else if (!RecordTable::checkColumns(db_, T::tableName(), columns)) {
            // Without a failed statement the columns were read, and some were missing.
            failure_ = db_.lastError() ? RecordTable::readFailureOf(db_.lastError())
                                       : RecordTable::ReadFailure::Damaged;
        } else {
            CppSQLite3Query q = db_.query("SELECT * FROM " + T::tableName() + ";");
            if (!q.failed()) {
                rows = std::make_shared<RecordArray>();
                while (q.hasStatement() && !q.atEnd()) {
                    rows->add(T::readRow(q));
                    q.advance();
                }
                if (q.failed()) rows.reset();
            }
            if (q.failed()) failure_ = RecordTable::readFailureOf(q.errorCode());
            db_.finishQuery(q);
        }
        db_.close();
        return rows;
    }

    const std::string& getPath() const { return path_; }
    // Why the last query gave no list (None after a read that gave one).
    RecordTable::ReadFailure lastFailure() const { return failure_; }

private:
    std::string path_;
    CppSQLite3DB db_;
    RecordTable::ReadFailure failure_ = RecordTable::ReadFailure::None;
};

}  // namespace DB
}  // namespace Velmor
