#pragma once
// SQLite's default file layer with its sleeps taken over. The busy handler sleeps through
// the layer between retries on a locked file, so while this object lives a test sees each
// wait, may act at it (end the other connection's lock) and adds up the time waited
// without waiting it: a 10-second busy time-out runs out at once.
//
// It is the default layer from construction to destruction: connections opened meanwhile
// use it and must be closed before it goes. One at a time. Header only; the suites that use
// it link SQLite and GoogleTest.
//
// Sleeps are counted on every thread, and apart on the thread that made the layer (a test's
// UI thread): a wait there is a wait of the message loop, which nothing else may make.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

namespace Velmor {
namespace Testing {

class VirtualSleepVfs {
public:
    // onSleep runs at every sleep, on the thread that waits.
    explicit VirtualSleepVfs(std::function<void()> onSleep = nullptr) : onSleep_(std::move(onSleep)) {
        EXPECT_EQ(nullptr, current()) << "one layer at a time";
        // Everything of the default layer but its sleep; its own data (pAppData) goes along.
        vfs_ = *sqlite3_vfs_find(nullptr);
        vfs_.zName = "velmor-virtual-sleep";
        vfs_.xSleep = &VirtualSleepVfs::sleep;
        vfs_.pNext = nullptr;
        current() = this;
        EXPECT_EQ(SQLITE_OK, sqlite3_vfs_register(&vfs_, 1));
    }
    ~VirtualSleepVfs() {
        sqlite3_vfs_unregister(&vfs_);
        current() = nullptr;
    }
    VirtualSleepVfs(const VirtualSleepVfs&) = delete;
    VirtualSleepVfs& operator=(const VirtualSleepVfs&) = delete;

    int sleeps() const { return sleeps_; }
    long long sleptMilliseconds() const { return sleptMicroseconds_ / 1000; }
    // The same, of the thread that made the layer only.
    int sleepsOnMakingThread() const { return ownSleeps_; }
    long long sleptMillisecondsOnMakingThread() const { return ownSleptMicroseconds_ / 1000; }

private:
    static VirtualSleepVfs*& current() {
        static VirtualSleepVfs* layer = nullptr;
        return layer;
    }
    static int sleep(sqlite3_vfs*, int microseconds) {
        VirtualSleepVfs* self = current();
        if (!self) return microseconds;
        ++self->sleeps_;
        self->sleptMicroseconds_ += microseconds;
        if (std::this_thread::get_id() == self->maker_) {
            ++self->ownSleeps_;
            self->ownSleptMicroseconds_ += microseconds;
        }
        if (self->onSleep_) self->onSleep_();
        return microseconds;
    }

    sqlite3_vfs vfs_;
    std::function<void()> onSleep_;
    const std::thread::id maker_ = std::this_thread::get_id();
    std::atomic<int> sleeps_{0};
    std::atomic<long long> sleptMicroseconds_{0};
    std::atomic<int> ownSleeps_{0};
    std::atomic<long long> ownSleptMicroseconds_{0};
};

}  // namespace Testing
}  // namespace Velmor
