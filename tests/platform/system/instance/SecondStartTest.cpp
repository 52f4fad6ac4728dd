// A second start of the program, as separate processes: it raises the first and exits 0,
// and a first start that died does not keep later starts from owning the mutex.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace {

struct Started {
    pid_t pid = -1;
    int out = -1;  // its standard output
    std::string text;
};

Started start() {
    Started s;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    char* argv[] = {const_cast<char*>(VELMOR_START_PROBE), nullptr};
    if (posix_spawn(&s.pid, VELMOR_START_PROBE, &actions, nullptr, argv, environ) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    s.out = fds[0];
    return s;
}

// Reads the process's output until it holds `word` or the output ends; true when it does.
bool readUntil(Started& s, const std::string& word, int ms = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (s.text.find(word) == std::string::npos) {
        const long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{s.out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[64];
        ssize_t n = ::read(s.out, buf, sizeof buf);
        if (n <= 0) return false;
        s.text.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// The exit status, or -1 when it did not end within ms (it is then killed).
int finish(Started& s, int ms = 15000) {
    int status = 0;
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, s.pid, 0));
    bool ended = true;
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ended = ::poll(&p, 1, ms) > 0;
        ::close(fd);
    }
    if (!ended) ::kill(s.pid, SIGKILL);
    ::waitpid(s.pid, &status, 0);
    // Whatever it wrote last: the pipe ends with the process.
    char buf[256];
    ssize_t n;
    while ((n = ::read(s.out, buf, sizeof buf)) > 0) s.text.append(buf, static_cast<size_t>(n));
    ::close(s.out);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmor-instance-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        home_ = d;
        ::setenv("VELMOR_HOME", home_.c_str(), 1);  // the children's application folder
    }
    std::string home_;
};

}  // namespace

TEST_F(SecondStart, RaisesTheFirstAndExitsZero) {
    Started first = start();
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(readUntil(first, "ready")) << first.text;

    Started second = start();
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(finish(second), 0);
    EXPECT_NE(second.text.find("second"), std::string::npos) << second.text;

    EXPECT_EQ(finish(first), 0) << "the first start saw the raise: " << first.text;
    EXPECT_NE(first.text.find("raised"), std::string::npos) << first.text;
}

TEST_F(SecondStart, AFirstStartThatDiedLeavesTheMutexToTheNext) {
    Started crashed = start();
    ASSERT_GT(crashed.pid, 0);
    ASSERT_TRUE(readUntil(crashed, "ready"));
    ::kill(crashed.pid, SIGKILL);
    EXPECT_EQ(finish(crashed), 128 + SIGKILL);

    // Its lock went with it, and its socket file is stale: the next start is the first.
    Started next = start();
    ASSERT_GT(next.pid, 0);
    ASSERT_TRUE(readUntil(next, "ready")) << next.text;
    Started second = start();
    EXPECT_EQ(finish(second), 0);
    EXPECT_EQ(second.text.find("ready"), std::string::npos);
    EXPECT_EQ(finish(next), 0) << next.text;
    EXPECT_NE(next.text.find("raised"), std::string::npos);
}
