/*
 * Runs a program through posix_spawnp, optionally gathers its standard output through a pipe, and
 * waits for it to end. File actions set up the child's three standard descriptors, so the caller's
 * own stay untouched.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace Velmor {
namespace Testing {

int runProgram(const std::vector<std::string>& argv, const std::string& errorLog, std::string* output) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must come after the dup2 above, which still needs the pipe's write end.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output.
    if (output) close(pipeFds[1]);
    if (rc != 0) {
        if (output) close(pipeFds[0]);
        return -1;
    }
    // Read to the end before waiting: a child that fills the pipe would block and never exit.
    if (output) {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n > 0) output->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        close(pipeFds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Testing
}  // namespace Velmor
