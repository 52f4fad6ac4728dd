#pragma once
// The UI thread's loop as the program runs it (message filters, key translation), until
// `done` or the time is up; the request pool's and the QQ reader's threads post to it.

#include <chrono>
#include <functional>

#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"

inline bool waitOnUiLoop(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wakes the wait now and then, so the deadline is seen when nothing is posted.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    bool ok = true;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ok = false;
            break;
        }
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
        Velmor::Platform::handleRetrievedMessage(&msg);
    }
    KillTimer(nullptr, tick);
    Velmor::Platform::TestLoop::runUntilIdle();
    return ok;
}
