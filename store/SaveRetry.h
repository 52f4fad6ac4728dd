#pragma once
// Tries the saves a data file refused again, on the message loop's clock, until the file
// takes them. The part of the program that made a save (the price alerts, the remembered
// logins, the settings, the chart templates) tries it at once without waiting for another
// program's lock (a wait inside SQLite on the UI thread would freeze the windows), keeps it
// when the file refuses, and says here how many of its saves wait. While some do, tryAgain
// runs every kRetryMs, however long the file stays held, and PendingSaves tells the trader;
// a save is never dropped for being refused. At exit the owner makes one last try that may
// wait up to kExitWaitMs for the lock, and says on stderr what still was not written.
//
// Ownership: a member of its owner, whose tryAgain it calls; it owns the Handler of the
// retry, so going cancels the retry, and it takes the owner's count off PendingSaves.
// Threading: made, used and destroyed on the UI thread.

#include <functional>
#include <string>

#include "core/Handler.h"

namespace Velmor {
namespace DB {

class SaveRetry {
public:
    static constexpr unsigned kRetryMs = 250;
    static constexpr int kExitWaitMs = 1000;

    // tryAgain writes what waits and then says what still does (setPending).
    SaveRetry(std::string file, std::function<void()> tryAgain);
    ~SaveRetry();
    SaveRetry(const SaveRetry&) = delete;
    SaveRetry& operator=(const SaveRetry&) = delete;

    // `count` saves of the file wait; `locked`: the last refusal met another program's lock.
    // With some waiting the next try is set for kRetryMs from now (unless one is set already);
    // with none it is dropped.
    void setPending(int count, bool locked);
    int pending() const { return pending_; }
    bool locked() const { return locked_; }
    const std::string& file() const { return file_; }

    // Whether an SQLite result code means that another connection holds the file.
    static bool isLockCode(int sqliteCode);

private:
    void tryNow();

    std::string file_;
    std::function<void()> tryAgain_;
    int pending_ = 0;
    bool locked_ = false;
    bool scheduled_ = false;
    OS::Handler handler_;
};

}  // namespace DB
}  // namespace Velmor
