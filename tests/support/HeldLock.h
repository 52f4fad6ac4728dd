#pragma once
// Another program holding a data file, as a backup or sync tool or the sqlite3 shell would: a
// second SQLite connection inside a transaction of one of three kinds, let go at a moment of
// the message loop's clock. A test takes it at the moment of a save and sees what the program
// does while the file is held and once it is free, exactly and without sleeping: the program
// must wait on the loop's clock too, since nothing lets go of the lock while it waits inside
// SQLite on the same thread.
//
//   Reader     BEGIN; then a read: a shared lock held to the end of the transaction. The
//              program may read and even write into its journal, but its commit is refused.
//   Immediate  BEGIN IMMEDIATE: a writer's reserved lock. Reads go on, writes are refused.
//   Exclusive  BEGIN EXCLUSIVE: nothing gets in, not even a read.
//
// Header only; the suites that use it link SQLite, the core runtime and the test loop.

#include <string>
#include <vector>

#include "core/Handler.h"
#include "tests/support/RawDb.h"

namespace Velmor {
namespace Testing {

enum class LockKind { Reader, Immediate, Exclusive };

inline const char* lockName(LockKind kind) {
    switch (kind) {
        case LockKind::Reader: return "a reader's transaction";
        case LockKind::Immediate: return "BEGIN IMMEDIATE";
        case LockKind::Exclusive: return "BEGIN EXCLUSIVE";
    }
    return "";
}

// A lock of a kind held for a while.
struct LockCase {
    LockKind kind;
    unsigned holdMs;
    std::string name() const { return std::string(lockName(kind)) + " for " + std::to_string(holdMs) + " ms"; }
};

// Every kind, held for 0.3, 1 and 5 s.
inline std::vector<LockCase> lockCases() {
    std::vector<LockCase> cases;
    for (LockKind kind : {LockKind::Reader, LockKind::Immediate, LockKind::Exclusive})
        for (unsigned ms : {300u, 1000u, 5000u}) cases.push_back({kind, ms});
    return cases;
}

class HeldLock {
public:
    // Takes the lock on the database file now (the file is made when missing).
    HeldLock(const std::string& path, LockKind kind) : db_(path) {
        switch (kind) {
            case LockKind::Reader: db_.exec("BEGIN; SELECT count(*) FROM sqlite_master;"); break;
            case LockKind::Immediate: db_.exec("BEGIN IMMEDIATE;"); break;
            case LockKind::Exclusive: db_.exec("BEGIN EXCLUSIVE;"); break;
        }
        held_ = true;
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Lets go `ms` from now on the loop's clock (a timer of the calling thread, the UI thread).
    void releaseAfter(unsigned ms) {
        handler_.postDelayed([this] { release(); }, ms);
    }
    void release() {
        if (!held_) return;
        held_ = false;
        db_.exec("ROLLBACK;");
    }
    bool held() const { return held_; }
    // What the file holds, read through the holder: under an exclusive lock no one else may
    // read it, and what the program could not commit is not in it.
    std::vector<std::vector<std::string>> rows(const std::string& sql) { return db_.rows(sql); }

private:
    RawDb db_;
    bool held_ = false;
    OS::Handler handler_;
};

}  // namespace Testing
}  // namespace Velmor
