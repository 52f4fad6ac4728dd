#pragma once
// The process is ending. Work that waits on the outside world (a network exchange, a
// download) must not hold the exit up: it checks processStopRequested() and gives up, and
// what it is blocked in (a socket wait) is woken by the waker its module registers. Work on
// the local store is not stopped: it is awaited (see ThreadPoolExecutor::stopRunningJobs).
//
// Raised once, at exit, by the executors' stop of the running jobs (or by a test in a child
// process); never lowered.
//
// Threading: any thread. Wakers run on the thread that raises the stop, without a lock held.

#include <functional>

namespace Velmor {
namespace OS {

bool processStopRequested();
// Raises the stop and runs every waker once. Later calls do nothing.
void requestProcessStop();
// Adds a waker; one added after the stop runs at once. A module adds its waker once, for all
// of its work (the transport wakes every exchange it has open).
void addProcessStopWaker(std::function<void()> waker);

}  // namespace OS
}  // namespace Velmor
