/*
 * Runs the sign-in page in a helper process and turns its one report, or its exit, into a single
 * signal on the UI thread. open() prepares two pipes and the arguments, forks, and starts a reader
 * thread; that thread waits on the report pipe and a wake pipe, then posts the outcome to
 * deliver(). Close() only signals the helper, so the outcome still arrives by the same path. The
 * destructor wakes and joins the reader before it closes the wake pipe, because the thread uses
 * the object's members until it returns.
 */
#include "app/login/QQLoginWnd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "platform/display/X11Display.h"

namespace {

QQLoginWnd* g_qqWindow = nullptr;
std::string& configuredHelper() {
    static std::string path;
    return path;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strict decoding: "%41" gives "A", while a cut-off "%4" or a non-hex "%zz" fails the whole text.
// On failure `out` keeps what was decoded so far, so it counts only when the result is true.
bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Ends a helper that did not end by itself, without keeping anyone waiting for it.
void reapInBackground(pid_t pid) {
    // The thread takes the pid by value, as the window may be gone long before it finishes. 40
    // tries 50 ms apart give the helper about two seconds after its SIGTERM; then it is killed and
    // collected, so no zombie stays.
    std::thread([pid] {
        for (int i = 0; i < 40; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }).detach();
}

}  // namespace

void QQLoginWnd::setHelperPath(const std::string& path) { configuredHelper() = path; }

std::string QQLoginWnd::helperPath() {
    // A path set in code wins over the environment, and an empty variable counts as unset.
    if (!configuredHelper().empty()) return configuredHelper();
    if (const char* env = std::getenv("VELMOR_WEBLOGIN"); env && *env) return env;
    return Velmor::Util::nativePath(Velmor::Util::getExecutableDirectory()) + "velmor-weblogin";
}

QQLoginWnd* QQLoginWnd::current() { return g_qqWindow; }

// Climbs until a window without WS_CHILD; null comes back for null, or when a child has no parent.
HWND QQLoginWnd::ownerTopLevel(HWND h) {
    while (h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return h;
}

bool QQLoginWnd::parseReport(const std::string& line, QQLoginParams& out) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Empty fields are kept, so a page without a user id still yields four fields. The order on
    // the wire is result code, key, user id.
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 4 || fields[0] != "page") return false;
    return percentDecode(fields[1], out.resultCode) && percentDecode(fields[2], out.key) &&
           percentDecode(fields[3], out.userId);
}

std::unique_ptr<QQLoginWnd> QQLoginWnd::open(HWND owner, const std::string& url, const std::string& allowedHost,
                                             const std::string& caFile) {
    const std::string helper = helperPath();
    // Catches a missing helper before anything is created. An exec that fails later cannot be seen
    // here and arrives as `closed` with Failed.
    if (::access(helper.c_str(), X_OK) != 0) return nullptr;
    int report[2], wake[2];
    // Close-on-exec keeps the pipe ends out of other programs the client starts; a stray copy of
    // the write end would hide the end of file from the reader.
    if (::pipe2(report, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return nullptr;
    }
    std::vector<std::string> args{helper, "--url", url, "--host", allowedHost, "--report-fd", "3"};
    if (!caFile.empty()) args.insert(args.end(), {"--ca", caFile});
    if (const unsigned long xid = Velmor::Platform::x11WindowOf(ownerTopLevel(owner)))
        args.insert(args.end(), {"--owner", std::to_string(xid)});
    // Built before the fork because the child must not allocate memory. The pointers lead into the
    // strings of `args`, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) {
        for (int fd : {report[0], report[1], wake[0], wake[1]}) ::close(fd);
        return nullptr;
    }
    if (child == 0) {
        // Only async-signal-safe calls until exec. The helper ends with the client.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before the death signal was set, and then it would never come;
        // a changed parent pid reveals that.
        if (::getppid() != parent) ::_exit(127);
        // The client ignores SIGPIPE; the helper gets the default back.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &byDefault, nullptr);
        if (::dup2(report[1], 3) < 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(report[1]);
    std::unique_ptr<QQLoginWnd> wnd(new QQLoginWnd);
    // Set before the reader starts, since the thread reads `pid` without a lock.
    wnd->pid = child;
    wnd->wakeWrite = wake[1];
    wnd->wakeRead = wake[0];
    QQLoginWnd* raw = wnd.get();
    raw->reader = std::thread([raw, readFd = report[0], wakeFd = wake[0]] { raw->readReports(readFd, wakeFd); });
    g_qqWindow = raw;
    return wnd;
}

void QQLoginWnd::readReports(int fd, int wakeFd) {
    std::string buffer;
    QQLoginParams params;
    bool gotPage = false;
    bool woken = false;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the report, so a window being destroyed wins over data that has arrived
        // as well.
        if (fds[1].revents) {
            woken = true;
            break;
        }
        char chunk[1024];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // End of file or a read error: a line without its newline is not taken as a report.
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        if (buffer.size() > 65536) break;  // no report is that long
        const size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            gotPage = parseReport(buffer.substr(0, nl), params);
            Velmor::Util::secureErase(buffer);
            break;
        }
    }
    ::close(fd);
    // The wake pipe stays open until the window is gone: a write to it must never find it
    // closed (that would raise SIGPIPE in the client).
    if (woken) return;  // the window is going: nobody waits for the outcome
    int status = 0;
    // Stays -1 when a signal ended the helper, which sets that apart from each real exit code.
    int exitCode = -1;
    if (!gotPage) {
        // Without a report the helper is ending: its exit says whether the user closed it.
        if (::waitpid(pid, &status, 0) == pid) {
            reaped = true;
            if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
        }
    }
    handler.post([this, gotPage, params, exitCode] { deliver(gotPage, params, exitCode); });
}

void QQLoginWnd::deliver(bool gotPage, const QQLoginParams& params, int exitCode) {
    if (ended) return;
    // Set before the listeners run, so a Close() from one of them sends no signal.
    ended = true;
    if (gotPage) {
        page.notify(params);
        return;
    }
    // Only exit code 0 means the user closed the window; 127 from a failed exec and -1 both become
    // Failed.
    closed.notify(exitCode == 0 ? Ending::UserClosed : Ending::Failed);
}

void QQLoginWnd::Close() {
    // Nothing is sent once the reader has collected the helper, as its pid may by then belong to
    // another process.
    if (pid > 0 && !ended && !reaped) ::kill(pid, SIGTERM);
}

QQLoginWnd::~QQLoginWnd() {
    if (g_qqWindow == this) g_qqWindow = nullptr;
    if (wakeWrite >= 0) {
        const char c = 1;
        (void)!::write(wakeWrite, &c, 1);
    }
    if (reader.joinable()) reader.join();
    if (wakeWrite >= 0) ::close(wakeWrite);
    if (wakeRead >= 0) ::close(wakeRead);
    // After a page report the reader does not wait for the helper, so it is still to be collected
    // here even if it has already exited.
    if (pid > 0 && !reaped) {
        ::kill(pid, SIGTERM);
        reapInBackground(pid);
    }
}
