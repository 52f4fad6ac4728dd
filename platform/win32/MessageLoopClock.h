#pragma once
// The injectable clock of the message loop, and the test driver that runs a thread's loop
// on virtual time instead of sleeping.
//
// In real mode the clock is CLOCK_MONOTONIC and GetMessageW blocks. In virtual mode time
// stands still until a test advances it; nothing ever sleeps.

#include <cstdint>
#include <functional>

namespace Velmor {
namespace Platform {

class MessageLoopClock {
public:
    // Milliseconds on the loop's clock (what GetTickCount and the timers read).
    static uint64_t now();
    // Switches the process to virtual time, starting at startMs. Tests call it first.
    static void useVirtualTime(uint64_t startMs = 1000000);
    static void useRealTime();
    static bool isVirtual();
    // Wall time in seconds since the epoch as the program reads it (time());
    // in virtual mode it moves with the virtual clock from the value set here.
    static int64_t wallTime();
    // The same in milliseconds (GetLocalTime reads it).
    static int64_t wallTimeMs();
    static void setWallTime(int64_t secondsSinceEpoch);
    // Virtual mode: moves the clock forward to ms (never back) and wakes every loop.
    // TestLoop::advance uses it; a test driving several threads may call it directly.
    static void setVirtualNow(uint64_t ms);
};

// Drives the calling thread's loop the way the program's message loop does (retrieve, run
// the WH_GETMESSAGE hooks, dispatch), without blocking.
class TestLoop {
public:
    // Runs until nothing posted and no due timer is left. Returns the number of messages
    // handled. Throws std::runtime_error past maxSteps, so a busy loop fails a test.
    static int runUntilIdle(int maxSteps = 100000);
    // Moves virtual time forward by ms, firing every timer that falls due on the way in
    // time order (running the loop until idle at each step), then runs until idle.
    static int advance(uint64_t ms, int maxSteps = 100000);
    // Waits until something is posted to the calling thread or one of its sources has
    // events, at most `maxWaitMs` of real time even on virtual time, where nothing else
    // ends a wait. A test waiting for another thread uses it to keep its own deadline.
    static void waitForWork(int maxWaitMs);
    // True when the calling thread's queue has a posted message waiting.
    static bool hasPending();
    // True when WM_QUIT was retrieved by runUntilIdle/advance on this thread since the last
    // call; clears the flag.
    static bool takeQuit(int* exitCode = nullptr);
    // Virtual time only: a loop of this thread that would block (a modal window's or a
    // message box's nested loop inside runUntilIdle) calls the handler first; the handler
    // returns true when it did something (advanced the clock, injected input, posted), and
    // the loop looks again. Without a handler, or when it returns false, the loop blocks on
    // posts from other threads. An empty function removes the handler.
    static void setIdleHandler(std::function<bool()> handler);
};

}  // namespace Platform
}  // namespace Velmor
