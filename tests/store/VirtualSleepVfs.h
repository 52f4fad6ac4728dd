#pragma once
// SQLite's default file layer with its sleeps taken over. The busy handler sleeps through
// the layer between retries on a locked file, so while this object lives a test sees each
// wait, may act at it (end the other connection's lock) and adds up the time waited
// without waiting it: a 10-second busy time-out runs out at once.
//
// It is the default layer from construction to destruction: connections opened meanwhile
// use it and must be closed before it goes. One at a time.

#include <sqlite3.h>

#include <functional>

namespace Velmor {
namespace StoreTest {

class VirtualSleepVfs {
public:
    // onSleep runs at every sleep, on the thread that waits.
    explicit VirtualSleepVfs(std::function<void()> onSleep = nullptr);
    ~VirtualSleepVfs();
    VirtualSleepVfs(const VirtualSleepVfs&) = delete;
    VirtualSleepVfs& operator=(const VirtualSleepVfs&) = delete;

    int sleeps() const { return sleeps_; }
    long long sleptMilliseconds() const { return sleptMicroseconds_ / 1000; }

private:
    static int sleep(sqlite3_vfs* vfs, int microseconds);

    sqlite3_vfs vfs_;
    std::function<void()> onSleep_;
    int sleeps_ = 0;
    long long sleptMicroseconds_ = 0;
};

}  // namespace StoreTest
}  // namespace Velmor
