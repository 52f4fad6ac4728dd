#pragma once
// Tests of a file the user may not read, or a folder they may not write in. Run as root, the
// kernel lets every file be read and every folder be written whatever its mode; a process can
// give that right up for good (dropFileAccessOverride), after which modes bind it as they bind
// a user. Do it in a child process only.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Velmor {
namespace Testing {

// Gives up reading, searching and writing past a file's mode, and acting as the owner of
// files it does not own. False when the process had no such right to give up, or could not.
inline bool dropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    if ((data[0].effective & mask) == 0) return false;
    for (__user_cap_data_struct& d : data) {
        d.effective &= ~mask;
        d.permitted &= ~mask;
        d.inheritable &= ~mask;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A new empty file of mode 000 under $TMPDIR (or /tmp); empty when none could be made.
inline std::string makeModeZeroFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-mode-XXXXXX";
    const int made = ::mkstemp(&path[0]);
    if (made < 0) return std::string();
    ::close(made);
    ::chmod(path.c_str(), 0);
    return path;
}

// Whether a file of mode 000 keeps this process from reading it.
inline bool fileModesBind() {
    const std::string path = makeModeZeroFile();
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
    return fd < 0;
}

// Whether modes can bind a child of this process: they bind it already, or it can give up the
// right that keeps them from binding. Asked in a child of its own (which allocates nothing), so
// this process keeps the right.
inline bool fileModesCanBindAChild() {
    if (fileModesBind()) return true;
    const std::string path = makeModeZeroFile();
    if (path.empty()) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = dropFileAccessOverride();
        ::_exit(dropped && ::open(path.c_str(), O_RDONLY) < 0 ? 0 : 1);
    }
    int status = 0;
    const bool bound = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::unlink(path.c_str());
    return bound;
}

}  // namespace Testing
}  // namespace Velmor
