/*
 * Polls the child's pidfd, which becomes readable when the process ends, then collects the status
 * with waitpid.
 */
#include "tests/support/ChildExit.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace Velmor {
namespace Testing {

bool waitChildExit(pid_t pid, int ms, int* status) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, ms);
        } while (rc < 0 && errno == EINTR);
        ::close(fd);
        // On a time-out or poll error the child stays unreaped, so a later call can still collect
        // it.
        if (rc <= 0) return false;
    }
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid) return false;
    if (status) *status = st;
    return true;
}

}  // namespace Testing
}  // namespace Velmor
