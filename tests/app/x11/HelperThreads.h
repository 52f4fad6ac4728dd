#pragma once
// Which threads of a helper process, and of the processes it started, a busy machine leaves
// waiting longer than the helper itself, read from /proc. A process ends only once each of its
// threads has run again, so such a thread holds up the end of the process it belongs to.

#include <sys/types.h>

#include <string>

namespace Velmor {
namespace Testing {

// How the kernel schedules a thread: its nice value and its policy (SCHED_OTHER, SCHED_BATCH,
// SCHED_IDLE, or a real-time one).
struct Scheduling {
    long nice = 0;
    long policy = 0;

    // The calling thread's: what a process it forks begins with, and what the processes that
    // one starts inherit unless they change it.
    static Scheduling ofCallingThread();
    // Whether a thread scheduled so waits behind one scheduled as start: niced further, or in
    // a class below start's (batch, and idle below it, are below every other class).
    bool below(const Scheduling& start) const;
};

// The threads of pid and of every process under it (any depth) scheduled below start, a line
// each ("pid/tid name nice N policy P"); empty when none is.
std::string threadsBelow(pid_t pid, const Scheduling& start);

}  // namespace Testing
}  // namespace Velmor
