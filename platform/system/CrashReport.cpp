// The crash filter and its report, and the few file calls the report path needs.
//
// Fatal signals run the program's filter on an alternate stack; the report is text written
// with plain system calls: the signal, the faulting address, the thread, a backtrace and the
// module list. No memory contents are written, so no password or cookie can end up in it.

#include "platform/system/KernelObjects.h"
#include "platform/system/system.h"
#include "platform/win32/Folders.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

using namespace Velmor::Platform;

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER g_filter = nullptr;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Set once and never cleared, since the process ends after the report. The type is one that a
// signal handler may read and write.
volatile sig_atomic_t g_inCrash = 0;

// write may take only part of the text, so the loop goes on from where it stopped; an error ends
// it silently.
void writeAll(int fd, const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}
void writeStr(int fd, const char* s) { writeAll(fd, s, std::strlen(s)); }
// Fixed width, highest digit first: i = 0 shifts by 60 bits and i = 15 by 0, so 0x1f is written as
// 0x followed by fourteen zeros and 1f.
void writeHex(int fd, uintptr_t v) {
    char buf[2 + 16 + 1];
    buf[0] = '0';
    buf[1] = 'x';
    for (int i = 0; i < 16; ++i) buf[2 + i] = "0123456789abcdef"[(v >> ((15 - i) * 4)) & 0xF];
    buf[18] = 0;
    writeStr(fd, buf);
}
// The digits are built backwards from the end of the buffer: -42 puts down 2, then 4, then the
// sign. The do loop runs at least once, so zero still gives "0".
void writeDec(int fd, long v) {
    char buf[24];
    int i = 23;
    buf[i] = 0;
    bool neg = v < 0;
    unsigned long u = neg ? static_cast<unsigned long>(-v) : static_cast<unsigned long>(v);
    do {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (neg) buf[--i] = '-';
    writeStr(fd, buf + i);
}

// Dresses the signal as a Windows exception: the code is the signal number, or 0 for
// std::terminate. Both records live on this stack, so the filter must not keep pointers to them.
void runFilter(int sig, void* address) {
    if (g_inCrash) return;  // a fault inside the filter: give up on the report
    g_inCrash = 1;
    EXCEPTION_RECORD rec{};
    rec.ExceptionCode = static_cast<DWORD>(sig);
    rec.ExceptionAddress = address;
    EXCEPTION_POINTERS ptrs{&rec, nullptr};
    if (g_filter) g_filter(&ptrs);
}

void onSignal(int sig, siginfo_t* info, void*) {
    runFilter(sig, info ? info->si_addr : nullptr);
    // The default action ends the process (and, with core files off, writes none).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onTerminate() {
    runFilter(0, nullptr);
    ::signal(SIGABRT, SIG_DFL);
    // The report is already written, so abort() meets the default action restored above and ends
    // the process without entering onSignal again.
    std::abort();
}

}  // namespace

// Each call swaps the filter and returns the former one; the signal handlers, the alternate stack
// and the core limit are set up by the first call alone. A null filter leaves the handlers in
// place: a crash then ends the process without a report.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    LPTOP_LEVEL_EXCEPTION_FILTER old = g_filter;
    g_filter = filter;
    static bool installed = false;
    if (installed) return old;
    installed = true;
    // Load the unwinder now: the first backtrace() may allocate, which a crash must not do.
    void* warm[2];
    backtrace(warm, 2);
    // Both the soft and the hard limit go to zero: a core file would hold the process's memory,
    // which the report leaves out on purpose.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // A thread that has used up its stack has no room for a handler, so the handler runs on this
    // block. It must stay allocated as long as the handlers are installed. sigaltstack applies to
    // the calling thread.
    static char* altStack = static_cast<char*>(std::malloc(64 * 1024));
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = 64 * 1024;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    // SA_SIGINFO delivers the faulting address, SA_ONSTACK selects the alternate stack, and
    // SA_RESETHAND puts the signal back to its default action on entry.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaction(s, &sa, nullptr);
    std::set_terminate(onTerminate);
    return old;
}

// A marker value, not an open object: MiniDumpWriteDump ignores its process handle and reports on
// the process that calls it.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// Writes a text report where Windows would write a binary dump. The backtrace is that of the
// calling thread, so the call belongs in the filter, on the thread that crashed.
BOOL MiniDumpWriteDump(HANDLE, DWORD pid, HANDLE file, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION info, void*,
                       void*) {
    if (!detail::isFileHandle(file)) return FALSE;
    int fd = detail::fileDescriptor(file);
    writeStr(fd, "Velmor crash report\nprocess: ");
    writeDec(fd, static_cast<long>(pid));
    writeStr(fd, "\nthread: ");
    writeDec(fd, info ? static_cast<long>(info->ThreadId) : static_cast<long>(::syscall(SYS_gettid)));
    if (info && info->ExceptionPointers && info->ExceptionPointers->ExceptionRecord) {
        const EXCEPTION_RECORD* r = info->ExceptionPointers->ExceptionRecord;
        writeStr(fd, "\nsignal: ");
        if (r->ExceptionCode == 0) {
            writeStr(fd, "none (std::terminate)");
        } else {
            writeDec(fd, static_cast<long>(r->ExceptionCode));
            writeStr(fd, " (");
            // The abbreviation comes without the SIG prefix and is null for an unknown number: on
            // Linux a segmentation fault reads "11 (SEGV)".
            writeStr(fd, sigabbrev_np(static_cast<int>(r->ExceptionCode)) ? sigabbrev_np(static_cast<int>(r->ExceptionCode)) : "?");
            writeStr(fd, ")");
        }
        writeStr(fd, "\naddress: ");
        writeHex(fd, reinterpret_cast<uintptr_t>(r->ExceptionAddress));
    }
    writeStr(fd, "\n\nbacktrace:\n");
    void* frames[64];
    int n = backtrace(frames, 64);
    // Writes straight to the descriptor; the variant that returns strings would allocate, and the
    // heap may be damaged or locked at this point.
    backtrace_symbols_fd(frames, n, fd);
    writeStr(fd, "\nmodules:\n");
    // The address ranges let a raw address from the report be turned into an offset within its
    // module.
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        // Only the lines of mapped files (address range, permissions, path): never memory.
        char buf[4096];
        ssize_t got;
        while ((got = ::read(maps, buf, sizeof buf)) > 0) writeAll(fd, buf, static_cast<size_t>(got));
        ::close(maps);
    }
    return TRUE;
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    char path[4096];
    // The path is converted into a stack buffer and the descriptor ends up in the handle value, in
    // keeping with the crash path's need to open files without allocating.
    if (!name || !widePathToUtf8(name, path, sizeof path) || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    flags |= (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
        // O_EXCL makes open fail with EEXIST when the file is there, which becomes
        // ERROR_ALREADY_EXISTS below.
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case OPEN_EXISTING: break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(path, flags, 0600);
    if (fd < 0) {
        // Errors other than these two are all reported as access denied.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return detail::fileHandle(fd);
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void*) {
    if (!detail::isFileHandle(file)) return FALSE;
    ssize_t n = ::write(detail::fileDescriptor(file), data, size);
    if (written) *written = n > 0 ? static_cast<DWORD>(n) : 0;
    // A partial write counts as failure, but *written still tells how many bytes went out.
    return n == static_cast<ssize_t>(size) ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR name) {
    char path[4096];
    if (!name || !widePathToUtf8(name, path, sizeof path) || !path[0]) return FALSE;
    return ::unlink(path) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR name, void*) {
    char path[4096];
    if (!name || !widePathToUtf8(name, path, sizeof path) || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Creates one level, open to the owner only; a missing parent ends as ERROR_FILE_NOT_FOUND.
    if (::mkdir(path, 0700) == 0) return TRUE;
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
}

HANDLE GetStdHandle(DWORD which) {
    // Wraps the process's own stderr descriptor, not a duplicate, so passing this handle to
    // CloseHandle would close stderr itself.
    if (which == STD_ERROR_HANDLE) return detail::fileHandle(STDERR_FILENO);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
}

BOOL CloseHandle(HANDLE h) {
    // The tag test can come first: a mutex handle is a heap pointer, whose alignment keeps its
    // lowest bit clear, so it cannot look like a file handle.
    if (detail::isFileHandle(h)) return ::close(detail::fileDescriptor(h)) == 0 ? TRUE : FALSE;
    if (h && h != INVALID_HANDLE_VALUE && detail::closeMutexHandle(h)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
