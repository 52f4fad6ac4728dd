#pragma once
// The test thread's real message loop run until something was delivered by a pool or push
// thread.

#include <functional>

namespace Velmor {
namespace Testing {

// Runs the UI thread's message loop until done() answers true (posts from pool threads wake
// it). Fails the test after timeoutMs of wall time, also when nothing is ever posted.
void pumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

}  // namespace Testing
}  // namespace Velmor
