/*
 * Keeps a log of message boxes and shell calls by registering two observers with the platform
 * during static initialisation. The observers append to one shared Records object, which the log
 * functions expose by reference and the clear functions empty.
 */
#include "tests/support/PlatformRecords.h"

#include <mutex>

namespace Velmor {
namespace Testing {

namespace {

struct Records {
    std::vector<Platform::MessageBoxRecord> boxes;
    std::mutex shellLock;
    std::vector<Platform::ShellRecord> shell;
};

// Built on first use, so it exists whenever an observer or another static initialiser first asks
// for it.
Records& records() {
    static Records instance;
    return instance;
}

// Made while the test program starts, before any test runs.
[[maybe_unused]] const bool g_recording = [] {
    Platform::setMessageBoxObserver([](const Platform::MessageBoxRecord& r) { records().boxes.push_back(r); });
    Platform::setShellObserver([](const Platform::ShellRecord& r) {
        std::lock_guard<std::mutex> g(records().shellLock);
        records().shell.push_back(r);
    });
    return true;
}();

}  // namespace

const std::vector<Platform::MessageBoxRecord>& messageBoxLog() { return records().boxes; }
void clearMessageBoxLog() { records().boxes.clear(); }

// The reference is live and taken without the lock: read it when no other thread is recording.
const std::vector<Platform::ShellRecord>& shellLog() { return records().shell; }
void clearShellLog() {
    std::lock_guard<std::mutex> g(records().shellLock);
    records().shell.clear();
}

}  // namespace Testing
}  // namespace Velmor
