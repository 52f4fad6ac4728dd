#include "tests/support/PumpLoop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Testing {

void pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wakes the blocking wait below now and then, so the deadline is seen even when nothing
    // is ever posted.
    const UINT_PTR tick = SetTimer(nullptr, 0, 50, nullptr);
    struct KillTick {
        UINT_PTR id;
        ~KillTick() { KillTimer(nullptr, id); }
    } killTick{tick};
    while (!done()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "nothing was delivered in time";
            return;
        }
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
}

}  // namespace Testing
}  // namespace Velmor
