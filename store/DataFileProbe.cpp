#include "store/DataFileProbe.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace Velmor {
namespace DB {

namespace {

bool isBusy(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

}  // namespace

bool dataFileInUse(const std::string& path) {
    // Only a regular file can be held; a FIFO must never reach SQLite, which would block
    // reading it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    sqlite3* handle = nullptr;
    // Not created when missing, and no busy time-out: the answer is for now.
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return false;
    }
    bool inUse = isBusy(sqlite3_exec(handle, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr));
    if (!inUse) {
        // Readable, but another program may still hold a lock that keeps every save of the run
        // out: a writer's, or a reader's in the middle of its transaction (a backup tool
        // copying the file), which lets us read and refuses our commit. Only the exclusive lock
        // is refused by both. Taking it and letting go writes nothing.
        const int rc = sqlite3_exec(handle, "begin exclusive;", nullptr, nullptr, nullptr);
        inUse = isBusy(rc);
        if (rc == SQLITE_OK) sqlite3_exec(handle, "rollback;", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(handle);
    return inUse;
}

}  // namespace DB
}  // namespace Velmor
