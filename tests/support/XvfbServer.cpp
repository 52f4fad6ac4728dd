/*
 * Finds or starts the X display a test process uses, and runs helper programs. startIfNeeded keeps
 * a DISPLAY that is already set; otherwise it spawns Xvfb, reads the display number from a pipe
 * and publishes it through DISPLAY. stop() undoes that, and a failed start goes through it too, so
 * a positive pid_ marks a server this object has to end.
 */
#include "tests/support/XvfbServer.h"

#include "tests/support/ChildExit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace Velmor {
namespace Testing {

namespace {
// The array borrows argv's characters, so argv must outlive the call, and its first entry must
// name the program, which is looked up on PATH.
pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

bool XvfbServer::startIfNeeded(const std::string& screen) {
    const char* given = std::getenv("DISPLAY");
    if (given && *given) return true;
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "pipe failed";
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // What the server says goes to a file of its own, read back should it not start.
    char log[] = "/tmp/velmor-xvfb-XXXXXX";
    const int logFd = ::mkstemp(log);
    if (logFd >= 0) {
        ::fcntl(logFd, F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // The child gets the pipe's write end by number, so that descriptor must stay without
    // FD_CLOEXEC.
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid_ <= 0) {
        ::close(fds[0]);
        error_ = "Xvfb could not be started (is it installed?)";
        pid_ = -1;
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted wait goes round again with the time left worked out afresh,
        // so retries do not stretch the 20 seconds.
        if (::poll(&p, 1, left) <= 0) continue;
        char buf[32];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        // Zero means end of file: the parent closed its own write end after the spawn, so a server
        // that dies early ends the wait before the deadline.
        if (n <= 0) {
            ended = true;
            break;
        }
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    const bool started = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    if (!started) {
        error_ = ended ? "Xvfb ended without a display" : "Xvfb did not report a display number in 20 s";
        stop();
        if (logFd >= 0) {
            // Its last words (the server has ended: nothing more is written).
            char said[2048];
            const off_t size = ::lseek(logFd, 0, SEEK_END);
            // A 5000-byte log is read from offset 2952, its last 2048 bytes; a 300-byte one from
            // 0.
            const off_t from = size > static_cast<off_t>(sizeof said) ? size - static_cast<off_t>(sizeof said) : 0;
            const ssize_t n = ::pread(logFd, said, sizeof said, from);
            if (n > 0) error_ += "; it said: " + std::string(said, static_cast<size_t>(n));
        }
    }
    // The name can go while the server runs: its stderr descriptor keeps the file itself.
    if (logFd >= 0) {
        ::close(logFd);
        ::unlink(log);
    }
    if (!started) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Without a server of its own this returns first, so a DISPLAY given from outside stays set and a
// second call, as from the destructor, does nothing.
void XvfbServer::stop() {
    if (pid_ <= 0) return;
    int status = 0;
    ::kill(pid_, SIGTERM);
    if (!waitChildExit(pid_, 10000, &status)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    ::unsetenv("DISPLAY");
}

pid_t startProgram(const std::vector<std::string>& argv) { return spawn(argv, nullptr); }

bool runProgram(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv, nullptr);
    if (pid <= 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    // Death by a signal counts as failure, like a nonzero status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Testing
}  // namespace Velmor
