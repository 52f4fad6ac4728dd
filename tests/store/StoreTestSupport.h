#pragma once
// Shared helpers of the store tests: a clean data folder inside the test's VELMOR_HOME and
// direct access to database files to check what was really written.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace Velmor {
namespace StoreTest {

// VELMOR_HOME + "/data".
std::string dataFolder();
// A path inside the data folder.
std::string dataFile(const std::string& name);
// Deletes every file of the data folder and makes sure the folder exists.
void resetDataFolder();

// Values that must survive a write and a reopen byte for byte.
const std::vector<std::string>& awkwardTexts();

// A second, independent connection used to look at a file the way a later run would.
class RawDb {
public:
    explicit RawDb(const std::string& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const std::string& sql);
    // Rows of a query, every column as text ("<null>" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql);
    // The first column of the first row, "" when there is none.
    std::string scalar(const std::string& sql);
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Runs fn in a child process that ends with _exit(0) straight after, without destructors
// or closes: what the child wrote is what a crash at that point would leave behind.
// Returns the child's exit status (0 on success).
int runInCrashingChild(void (*fn)(void*), void* arg);

}  // namespace StoreTest
}  // namespace Velmor
