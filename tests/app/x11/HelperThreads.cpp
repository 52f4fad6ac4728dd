/*
 * Walks /proc from a process down through its descendants and names the threads scheduled below a
 * given start. StatLine parses the stat lines, both to find each process's parent and to read a
 * thread's nice value and policy; Scheduling::below then does the comparison. Processes and
 * threads may end during the walk, so one whose stat cannot be read is skipped and is not an
 * error.
 */
#include "tests/app/x11/HelperThreads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace Velmor {
namespace Testing {

namespace {

// A higher rank waits longer. Real-time policies share rank 0 with SCHED_OTHER, so they never
// count as below it.
int classRank(long policy) {
    switch (policy) {
    case SCHED_IDLE: return 2;
    case SCHED_BATCH: return 1;
    default: return 0;
    }
}

// pid and every process under it, parents before their children.
std::vector<pid_t> treeOf(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        // atoi gives 0 for names such as "meminfo", which the pid > 0 test then drops.
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        StatLine stat;
        if (pid > 0 && stat.read(entry.path() / "stat", 1)) children.emplace(static_cast<pid_t>(stat.field(4)), pid);
    }
    std::vector<pid_t> tree{root};
    // Goes by index because push_back may move the vector's storage; the list grows as it is
    // walked, which reaches any depth.
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto range = children.equal_range(tree[i]);
        for (auto it = range.first; it != range.second; ++it) tree.push_back(it->second);
    }
    return tree;
}

}  // namespace

bool StatLine::read(const std::string& path, size_t wanted) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char* open = std::strchr(line, '(');
    // The last ')' ends the name: for "7 (a) b) S 1" the name is "a) b", the state S and the first
    // number 1.
    const char* close = std::strrchr(line, ')');
    if (!open || !close || close < open || close[1] != ' ' || !close[2]) return false;
    name.assign(open + 1, close);
    state = close[2];
    fields.clear();
    // Starts 3 characters after the ')', past the space and the state letter.
    for (char* p = line + (close - line) + 3; *p && fields.size() < wanted;) {
        char* end = p;
        fields.push_back(std::strtol(p, &end, 10));
        if (end == p) break;
        p = end;
    }
    return fields.size() >= wanted;
}

Scheduling Scheduling::ofCallingThread() {
    Scheduling s;
    // Both are the thread's own on Linux: a fork copies the calling thread's.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    // -1 is a valid nice value, so only errno tells a failure, which leaves the default 0.
    if (errno == 0) s.nice = nice;
    const int policy = ::sched_getscheduler(::gettid());
    // The kernel may add the reset-on-fork flag to the policy; with it the value would match no
    // case in classRank.
    if (policy >= 0) s.policy = policy & ~SCHED_RESET_ON_FORK;
    return s;
}

// Either reason is enough: an idle thread at nice 0 is below a normal start at nice 2.
bool Scheduling::below(const Scheduling& start) const {
    return nice > start.nice || classRank(policy) > classRank(start.policy);
}

std::string threadsBelow(pid_t pid, const Scheduling& start) {
    std::string found;
    for (pid_t process : treeOf(pid)) {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", ec)) {
            StatLine stat;
            // The nice value is field 19, the scheduling policy field 41.
            if (!stat.read(task.path() / "stat", 41 - 4 + 1)) continue;
            // Field 41 is fields[37], which exists because read() was asked for 38 numbers.
            const Scheduling thread{stat.field(19), stat.field(41)};
            if (thread.below(start))
                found += std::to_string(process) + "/" + task.path().filename().string() + " " + stat.name + " nice " +
                         std::to_string(thread.nice) + " policy " + std::to_string(thread.policy) + "\n";
        }
    }
    return found;
}

}  // namespace Testing
}  // namespace Velmor
