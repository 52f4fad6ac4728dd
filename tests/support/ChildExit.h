#pragma once
// Waiting, bounded and without sleeping, for a child process of the test to end.

#include <sys/types.h>

namespace Velmor {
namespace Testing {

// Waits up to ms for the child to end (a pidfd) and reaps it; true when it did. Its wait
// status goes to *status when given.
bool waitChildExit(pid_t pid, int ms, int* status = nullptr);

}  // namespace Testing
}  // namespace Velmor
