#include "app/InterruptWatcher.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace Velmor {

namespace {

int g_writeFd = -1;
// Monotonic seconds of the first signal; 0 before it.
volatile sig_atomic_t g_firstSignalAt = 0;

long monotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) + 1;  // never 0
}

// Only async-signal-safe calls here. A signal that comes with the first one (a process group
// signalled as a whole) counts as the same; one a second or more later ends the process.
void onSignal(int sig) {
    const int saved = errno;
    const long now = monotonicSeconds();
    if (g_firstSignalAt == 0) {
        g_firstSignalAt = static_cast<sig_atomic_t>(now);
        const char byte = 's';
        if (g_writeFd >= 0) (void)::write(g_writeFd, &byte, 1);
    } else if (now - g_firstSignalAt >= 1) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    errno = saved;
}

}  // namespace

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    if (::pipe2(fds_, O_CLOEXEC) != 0) {
        std::perror("interrupt watcher");
        return;
    }
    g_writeFd = fds_[1];
    // A watcher of its own: a signal an earlier one received is not its first.
    g_firstSignalAt = 0;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    thread_ = std::thread([this] { watch(); });
}

InterruptWatcher::~InterruptWatcher() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    if (thread_.joinable()) {
        const char stop = 'q';
        (void)::write(fds_[1], &stop, 1);
        thread_.join();
    }
    g_writeFd = -1;
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void InterruptWatcher::watch() {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(fds_[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == 'q') return;
        handler_.post([this] { if (onInterrupt_) onInterrupt_(); });
    }
}

}  // namespace Velmor
