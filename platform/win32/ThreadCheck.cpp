#include "platform/win32/ThreadCheck.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {

namespace {
// 0 until a thread declares itself; then that thread's id for the rest of the process.
std::atomic<DWORD> g_uiThread{0};
}  // namespace

void markUiThread() {
    DWORD expected = 0;
    g_uiThread.compare_exchange_strong(expected, GetCurrentThreadId(), std::memory_order_acq_rel);
}

bool isUiThread() {
    const DWORD ui = g_uiThread.load(std::memory_order_acquire);
    const DWORD self = GetCurrentThreadId();
    // The main thread's id is the process id on Linux.
    return ui != 0 ? self == ui : self == static_cast<DWORD>(::getpid());
}

void threadCheckFailed(const char* function, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s called on thread %lu, not on the UI thread\n", file, line,
                 function, static_cast<unsigned long>(GetCurrentThreadId()));
    std::fflush(stderr);
    std::abort();
}

}  // namespace Platform
}  // namespace Velmor
