// Which threads of a helper's processes count as scheduled below the helper's start: judged
// against the scheduling the helper was started with, so that a test run niced as a whole (on
// a shared machine) finds none, while a thread niced further or put in the batch or idle class
// is still named. Real processes stand in for the helper and the process it started.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/app/x11/HelperThreads.h"

extern char** environ;

using Velmor::Testing::Scheduling;
using Velmor::Testing::threadsBelow;

namespace {

// A stand-in helper (a sleep) with one process it started (another sleep), both ended with
// the object.
class HelperTree {
public:
    HelperTree() {
        char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                              const_cast<char*>("sleep 600 & exec sleep 600"), nullptr};
        if (::posix_spawnp(&helper_, "sh", nullptr, nullptr, argv, environ) != 0) helper_ = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (helper_ > 0 && child_ == 0 && std::chrono::steady_clock::now() < deadline) {
            child_ = childOf(helper_);
            if (child_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~HelperTree() {
        if (child_ > 0) ::kill(child_, SIGKILL);
        if (helper_ > 0) {
            ::kill(helper_, SIGKILL);
            ::waitpid(helper_, nullptr, 0);
        }
    }
    HelperTree(const HelperTree&) = delete;
    HelperTree& operator=(const HelperTree&) = delete;

    pid_t helper() const { return helper_; }
    pid_t child() const { return child_; }

private:
    // The process whose parent is pid, once the shell forked it.
    static pid_t childOf(pid_t pid) {
        const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
        FILE* f = std::fopen(path.c_str(), "r");
        if (!f) return 0;
        int child = 0;
        if (std::fscanf(f, "%d", &child) != 1) child = 0;
        std::fclose(f);
        return child;
    }

    pid_t helper_ = 0;
    pid_t child_ = 0;
};

// Schedules a single-threaded process so (raising its nice only, which needs no privilege).
bool schedule(pid_t pid, const Scheduling& s) {
    sched_param none{};
    return ::sched_setscheduler(pid, static_cast<int>(s.policy), &none) == 0 &&
           ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), static_cast<int>(s.nice)) == 0;
}

// The processes named in threadsBelow's lines ("pid/tid ..."), as "helper" and "child".
std::string namedIn(const std::string& lines, const HelperTree& tree) {
    const std::string all = "\n" + lines;
    const auto names = [&all](pid_t pid) { return all.find("\n" + std::to_string(pid) + "/") != std::string::npos; };
    const bool helper = names(tree.helper()), child = names(tree.child());
    return helper && child ? "helper child" : helper ? "helper" : child ? "child" : "";
}

}  // namespace

TEST(HelperThreads, AreJudgedAgainstTheSchedulingTheHelperStartedWith) {
    const Scheduling own = Scheduling::ofCallingThread();
    if (own.nice + 4 > 19 || own.policy == SCHED_IDLE)
        GTEST_SKIP() << "run at nice " << own.nice << ", policy " << own.policy << ": no room to lower a thread";
    const long n = own.nice;
    const struct {
        const char* name;
        Scheduling start, helper, child;
        const char* named;
    } cases[] = {
        // A run niced as a whole: the helper and what it started inherit it.
        {"niced run", {n + 2, SCHED_OTHER}, {n + 2, SCHED_OTHER}, {n + 2, SCHED_OTHER}, ""},
        {"not niced", {n, SCHED_OTHER}, {n, SCHED_OTHER}, {n, SCHED_OTHER}, ""},
        {"child niced further", {n + 2, SCHED_OTHER}, {n + 2, SCHED_OTHER}, {n + 4, SCHED_OTHER}, "child"},
        {"helper niced further", {n, SCHED_OTHER}, {n + 4, SCHED_OTHER}, {n, SCHED_OTHER}, "helper"},
        {"batch below normal", {n, SCHED_OTHER}, {n, SCHED_OTHER}, {n, SCHED_BATCH}, "child"},
        {"idle below normal", {n + 2, SCHED_OTHER}, {n + 2, SCHED_OTHER}, {n, SCHED_IDLE}, "child"},
        {"batch run", {n, SCHED_BATCH}, {n, SCHED_BATCH}, {n, SCHED_BATCH}, ""},
        {"idle below batch", {n, SCHED_BATCH}, {n, SCHED_BATCH}, {n, SCHED_IDLE}, "child"},
        {"batch above idle", {n, SCHED_IDLE}, {n, SCHED_IDLE}, {n, SCHED_BATCH}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        HelperTree tree;
        ASSERT_GT(tree.child(), 0) << "the stand-in helper and its process run";
        ASSERT_TRUE(schedule(tree.helper(), k.helper));
        ASSERT_TRUE(schedule(tree.child(), k.child));
        const std::string lines = threadsBelow(tree.helper(), k.start);
        EXPECT_EQ(namedIn(lines, tree), k.named) << lines;
    }
}
