/*
 * Registers a copy of SQLite's default VFS whose sleep callback counts, adds up and returns at
 * once; g_current leads that static callback back to the live object.
 */
#include "tests/store/VirtualSleepVfs.h"

#include <gtest/gtest.h>

namespace Velmor {
namespace StoreTest {

namespace {
VirtualSleepVfs* g_current = nullptr;
}

VirtualSleepVfs::VirtualSleepVfs(std::function<void()> onSleep) : onSleep_(std::move(onSleep)) {
    EXPECT_EQ(nullptr, g_current) << "one layer at a time";
    // Everything of the default layer but its sleep; its own data (pAppData) goes along.
    vfs_ = *sqlite3_vfs_find(nullptr);
    vfs_.zName = "velmor-virtual-sleep";
    vfs_.xSleep = &VirtualSleepVfs::sleep;
    vfs_.pNext = nullptr;
    g_current = this;
    // The 1 makes the copy the default, so connections that name no VFS get it.
    EXPECT_EQ(SQLITE_OK, sqlite3_vfs_register(&vfs_, 1));
}

VirtualSleepVfs::~VirtualSleepVfs() {
    sqlite3_vfs_unregister(&vfs_);
    g_current = nullptr;
}

int VirtualSleepVfs::sleep(sqlite3_vfs*, int microseconds) {
    VirtualSleepVfs* self = g_current;
    if (!self) return microseconds;
    ++self->sleeps_;
    self->sleptMicroseconds_ += microseconds;
    if (self->onSleep_) self->onSleep_();
    // Reports the whole time as slept, though none has passed.
    return microseconds;
}

}  // namespace StoreTest
}  // namespace Velmor
