#include "tests/support/PumpLoop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Testing {

void pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // Checked before every message, not only when the queue is empty: a loop that always
        // has something to do would otherwise never see it.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "nothing was delivered in time";
            return;
        }
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
            continue;
        }
        // A bounded wait: on virtual time no timer wakes a loop, so a wait for what never
        // comes would block for ever.
        Platform::TestLoop::waitForWork(50);
    }
}

}  // namespace Testing
}  // namespace Velmor
