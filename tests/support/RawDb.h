#pragma once
// A second, independent connection to a database file, used by the suites to look at a file
// the way a later run of the program would, and to prepare files the program then reads.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace Velmor {
namespace Testing {

class RawDb {
public:
    // Opens (and creates when missing) the file; a failure is a test failure.
    explicit RawDb(const std::string& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs statements; a failing one is a test failure.
    void exec(const std::string& sql);
    // Rows of a query, every column as text ("<null>" for NULL); a query that cannot be
    // prepared is a test failure and gives no rows.
    std::vector<std::vector<std::string>> rows(const std::string& sql);
    // The first column of the first row, "" when there is none.
    std::string scalar(const std::string& sql);
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace Testing
}  // namespace Velmor
