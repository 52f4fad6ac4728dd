#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadQueue.h"
#include "platform/win32/win32.h"

#include <stdexcept>
#include <string>

namespace Velmor {
namespace Platform {

namespace {
thread_local bool t_quitSeen = false;
thread_local int t_quitCode = 0;

struct TestDepth {
    detail::ThreadQueue& q;
    explicit TestDepth(detail::ThreadQueue& queue) : q(queue) { ++q.testDepth; }
    ~TestDepth() { --q.testDepth; }
};

// Handles messages until none is left; stops at WM_QUIT as the program's loop does (and
// then sets *quit). The step limit applies to one moment of the clock: a busy loop never
// lets the queue run dry there.
int drain(int maxSteps, bool* quit) {
    int handled = 0;
    int steps = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (++steps > maxSteps)
            throw std::runtime_error("TestLoop: more than " + std::to_string(maxSteps) +
                                     " messages without becoming idle (busy loop?)");
        if (msg.message == WM_QUIT) {
            t_quitSeen = true;
            t_quitCode = static_cast<int>(msg.wParam);
            *quit = true;
            break;
        }
        handleRetrievedMessage(&msg);
        ++handled;
    }
    return handled;
}
}  // namespace

int TestLoop::runUntilIdle(int maxSteps) {
    detail::ThreadQueue& q = detail::ThreadQueue::current();
    TestDepth depth(q);
    bool quit = false;
    return drain(maxSteps, &quit);
}

int TestLoop::advance(uint64_t ms, int maxSteps) {
    detail::ThreadQueue& q = detail::ThreadQueue::current();
    TestDepth depth(q);
    bool quit = false;
    const uint64_t target = MessageLoopClock::now() + ms;
    int handled = drain(maxSteps, &quit);
    // Step from one due time to the next so that every tick happens at its own moment and
    // sees the clock as it would be then. After WM_QUIT nothing more is handled (the
    // program's loop has ended), but the clock still reaches the target.
    while (!quit) {
        uint64_t due = q.nextTimerDue();
        if (due > target) break;
        if (due > MessageLoopClock::now()) MessageLoopClock::setVirtualNow(due);
        int n = drain(maxSteps, &quit);
        handled += n;
        // A due timer that yields nothing would make this spin at one moment.
        if (n == 0 && !quit && q.nextTimerDue() <= MessageLoopClock::now()) break;
    }
    MessageLoopClock::setVirtualNow(target);
    if (!quit) handled += drain(maxSteps, &quit);
    return handled;
}

void TestLoop::waitForWork(int maxWaitMs) { detail::ThreadQueue::current().waitForWork(maxWaitMs); }

bool TestLoop::hasPending() {
    detail::ThreadQueue* q = detail::ThreadQueue::currentIfAny();
    return q && q->hasPosted();
}

bool TestLoop::takeQuit(int* exitCode) {
    bool seen = t_quitSeen;
    if (seen && exitCode) *exitCode = t_quitCode;
    t_quitSeen = false;
    return seen;
}

void TestLoop::setIdleHandler(std::function<bool()> handler) {
    detail::ThreadQueue::current().idleHandler = std::move(handler);
}

}  // namespace Platform
}  // namespace Velmor
