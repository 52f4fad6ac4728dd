#pragma once
// The record-table writer on SQLite. T provides tableName(), getSchema() and derives from
// RawObject. Each operation opens the file, creates the table when it is missing, writes
// the whole list in one transaction and closes the file: when the call returns the list is
// in the file, or (on failure, reported on the standard error stream) none of it is.
//
// Threading: one operation at a time per object; the program uses them on the UI thread.

#include <string>
#include <utility>
#include <vector>

#include "store/CppSQLite3DB.h"
#include "store/DBUpdate.h"
#include "store/RecordTable.h"

namespace Velmor {
namespace DB {

template <typename T>
class SQLiteUpdate : public DBUpdate<T> {
public:
    using typename DBUpdate<T>::RecordListPtr;

    explicit SQLiteUpdate(std::string path) : path_(std::move(path)) {}

    int insertList(RecordListPtr list) override { return write(list, RecordTable::Write::Insert); }
    int updateList(RecordListPtr list) override { return write(list, RecordTable::Write::Update); }
    int deleteById(RecordListPtr list) override { return write(list, RecordTable::Write::Delete); }

    int deleteAll(RecordListPtr) override {
        if (db_.open(path_) != 0) return -1;
        bool exists = false;
        int result = -1;
        if (RecordTable::tableExists(db_, T::tableName(), exists))
            result = !exists ? 0 : (db_.execute("DELETE FROM " + T::tableName() + ";") >= 0 ? 1 : -1);
        db_.close();
        return result;
    }

    const std::string& getPath() const { return path_; }

    // How long a write waits for another connection's lock (the connection's busy time-out
    // unless set), and whether a refusal is reported on the standard error stream (it is
    // unless set). A save that its owner tries again on the loop's clock waits 0 and is
    // reported once.
    void setBusyTimeout(int ms) { db_.setBusyTimeout(ms); }
    void setReportFailures(bool report) { db_.setReportFailures(report); }
    // SQLite's primary result code of the last refusal, 0 after a write that went through.
    int lastError() const { return db_.lastError(); }

private:
    int write(const RecordListPtr& list, RecordTable::Write kind) {
        if (!list) return -1;
        const int n = list->size();
        if (n == 0) return 0;
        std::vector<SqlStatement> statements;
        statements.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const std::shared_ptr<T> record = list->get(i);
            if (record) statements.push_back(RecordTable::build(kind, T::tableName(), *record));
        }
        return RecordTable::runWrites(db_, path_, T::tableName(), T::getSchema(), statements) ? n
                                                                                              : -1;
    }

    std::string path_;
    CppSQLite3DB db_;
};

}  // namespace DB
}  // namespace Velmor
