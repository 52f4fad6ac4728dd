#pragma once
// Which threads of a helper process, and of the processes it started, a busy machine leaves
// waiting longer than the helper itself, read from /proc. A process ends only once each of its
// threads has run again, so such a thread holds up the end of the process it belongs to.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Velmor {
namespace Testing {

// One line of /proc/PID/stat or /proc/PID/task/TID/stat: the name between the first '(' and
// the last ')' (a name may hold either), the state after it, and the numbers from the
// parent's pid (field 4) on.
struct StatLine {
    std::string name;
    char state = 0;
    std::vector<long> fields;  // fields[k] is field k + 4

    // False when the file is gone, or holds fewer than `wanted` numbers.
    bool read(const std::string& path, size_t wanted = 1);
    long field(int number) const { return fields[static_cast<size_t>(number - 4)]; }
};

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
