#pragma once
// Exceptions at the dispatch boundary: an exception that escapes a hook, a
// TimerProc or a window procedure is caught where the loop called it, written to stderr
// (type and what() only, never data) and dropped, so one faulty callback cannot take the
// program down. Tests switch on strict mode, in which the exception is rethrown to the
// caller of the loop function and so fails the test.
//
// Threads: the switch and the counter are process-wide atomics; any thread may call them.

#include <cstdint>

namespace Velmor {
namespace Platform {

void setStrictDispatchExceptions(bool strict);
bool strictDispatchExceptions();
// How many exceptions were caught and dropped at the dispatch boundary in this process.
uint64_t droppedDispatchExceptions();

// Call only inside a catch block: logs and drops the current exception, or rethrows it in
// strict mode. `where` names the boundary ("hook", "timer", "window procedure").
void handleDispatchException(const char* where);

// Runs f() at the dispatch boundary; returns fallback when it threw and was dropped.
template <class R, class F>
R callGuarded(const char* where, R fallback, F&& f) {
    try {
        return f();
    } catch (...) {
        handleDispatchException(where);
        return fallback;
    }
}

template <class F>
void callGuardedVoid(const char* where, F&& f) {
    try {
        f();
    } catch (...) {
        handleDispatchException(where);
    }
}

}  // namespace Platform
}  // namespace Velmor
