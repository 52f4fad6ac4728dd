/*
 * Gives the message loop its time in milliseconds, from the system's monotonic clock or from a
 * virtual reading that moves only when set, and derives a wall time from it. The wall time is an
 * anchor in seconds plus what the loop clock has run since the anchor was taken. Mode and virtual
 * reading are atomics, so now() takes no lock and can be called while g_wallLock, which guards the
 * anchor, is held.
 */
#include "platform/win32/MessageLoopClock.h"

#include "platform/win32/ThreadQueue.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace Velmor {
namespace Platform {

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{0};

// Wall time: seconds set by setWallTime at a given loop-clock reading; unset means "ask
// the system".
std::mutex g_wallLock;
bool g_wallSet = false;
int64_t g_wallSeconds = 0;
uint64_t g_wallAtMs = 0;

uint64_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
}  // namespace

uint64_t MessageLoopClock::now() {
    return g_virtual.load(std::memory_order_acquire) ? g_virtualNow.load(std::memory_order_acquire)
                                                     : monotonicMs();
}

void MessageLoopClock::useVirtualTime(uint64_t startMs) {
    {
        std::lock_guard<std::mutex> g(g_wallLock);
        // Keep the wall time continuous across the switch unless a test pins it.
        if (!g_wallSet) {
            g_wallSeconds = static_cast<int64_t>(::time(nullptr));
            g_wallSet = true;
        } else {
            // Must run while now() still reads the old clock: an anchor of 1000 s taken at 5000 ms
            // and read at 8500 ms becomes 1003 s.
            g_wallSeconds += static_cast<int64_t>((now() - g_wallAtMs) / 1000);
        }
        g_wallAtMs = startMs;
    }
    // The reading is stored before the flag, so a thread that sees virtual mode also sees startMs.
    g_virtualNow.store(startMs, std::memory_order_release);
    g_virtual.store(true, std::memory_order_release);
    detail::ThreadQueue::wakeAll();
}

void MessageLoopClock::useRealTime() {
    {
        std::lock_guard<std::mutex> g(g_wallLock);
        // Drops a time set by setWallTime too; the system is asked again.
        g_wallSet = false;
    }
    g_virtual.store(false, std::memory_order_release);
    detail::ThreadQueue::wakeAll();
}

bool MessageLoopClock::isVirtual() { return g_virtual.load(std::memory_order_acquire); }

int64_t MessageLoopClock::wallTime() { return wallTimeMs() / 1000; }

int64_t MessageLoopClock::wallTimeMs() {
    std::lock_guard<std::mutex> g(g_wallLock);
    if (!g_wallSet) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    // 1000 s anchored at 5000 ms and read at 5250 ms gives 1000250 ms.
    return g_wallSeconds * 1000 + static_cast<int64_t>(now() - g_wallAtMs);
}

void MessageLoopClock::setWallTime(int64_t secondsSinceEpoch) {
    std::lock_guard<std::mutex> g(g_wallLock);
    g_wallSet = true;
    g_wallSeconds = secondsSinceEpoch;
    g_wallAtMs = now();
}

void MessageLoopClock::setVirtualNow(uint64_t ms) {
    if (!isVirtual()) return;
    uint64_t cur = g_virtualNow.load(std::memory_order_acquire);
    if (ms <= cur) return;  // the clock never runs backwards
    g_virtualNow.store(ms, std::memory_order_release);
    detail::ThreadQueue::wakeAll();
}

}  // namespace Platform
}  // namespace Velmor
