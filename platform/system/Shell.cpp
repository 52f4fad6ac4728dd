/*
 * Opens web links and local files for the program after checking them against lists that the
 * program supplies. A link is rebuilt as https by checkedShellUrl and needs a listed host; a file
 * needs an absolute path registered beforehand, and a registration is good for one launch. The
 * lists, the launcher and the observer share one mutex, which is released before anything is
 * started or called. A launcher that has been set takes the place of starting a process, and the
 * observer hears of refused requests as well as opened ones.
 */
#include "platform/system/ShellPolicy.h"

#include "platform/system/system.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Utf8.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace Velmor {
namespace Platform {

namespace {
std::mutex g_shellLock;
// Compared with a lower-case host that has lost its port and one final dot, so entries must be
// bare host names.
std::set<std::string> g_hosts;
std::set<std::string> g_verified;
ShellLauncher g_launcher;
// Set while other static objects are made (the test support's recorder): made on first use.
ShellObserver& shellObserver() {
    static ShellObserver o;
    return o;
}

void tellShellObserver(const ShellRecord& record) {
    ShellObserver observer;
    {
        // Copied under the lock and called outside it: the mutex is not recursive, and an observer
        // that called a setter here would otherwise deadlock.
        std::lock_guard<std::mutex> g(g_shellLock);
        observer = shellObserver();
    }
    if (observer) observer(record);
}

// Runs argv detached. Only the launcher of links searches PATH (for xdg-open); a local file
// is run by its own absolute path.
bool spawnDetached(const std::vector<std::string>& argv, bool searchPath) {
    // These pointers lead into argv's strings, so argv must stay unchanged until the spawn
    // returns. The list must end in a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The program ignores SIGPIPE; what it starts gets the default back, as from a shell.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The signal set above takes effect only with this flag.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int rc = searchPath ? posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ)
                              : posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // Waits for the child so that it does not remain as a zombie. pid is captured by value because
    // the function returns long before the child ends.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string lower(std::string s) {
    // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
    // above 0x7F would give as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

void setAllowedShellHosts(const std::vector<std::string>& hosts) {
    std::lock_guard<std::mutex> g(g_shellLock);
    // The new list replaces the old one; an empty list means that no link opens.
    g_hosts.clear();
    for (const auto& h : hosts) g_hosts.insert(lower(h));
}

bool isAbsoluteFilePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool allowVerifiedFile(const std::string& path) {
    if (!isAbsoluteFilePath(path)) return false;
    std::lock_guard<std::mutex> g(g_shellLock);
    // A set, so registering a path twice before it is used still permits a single launch.
    g_verified.insert(path);
    return true;
}

void setShellLauncher(ShellLauncher launcher) {
    std::lock_guard<std::mutex> g(g_shellLock);
    g_launcher = std::move(launcher);
}

void setShellObserver(ShellObserver observer) {
    std::lock_guard<std::mutex> g(g_shellLock);
    shellObserver() = std::move(observer);
}

std::string checkedShellUrl(const std::string& url) {
    // Plain printable ASCII only: no spaces, controls or bytes a launcher might misread.
    if (url.empty() || url.size() > 2048) return std::string();
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '`') return std::string();
    auto colon = url.find("://");
    if (colon == std::string::npos) return std::string();
    std::string scheme = lower(url.substr(0, colon));
    if (scheme != "https" && scheme != "http") return std::string();
    std::string rest = url.substr(colon + 3);
    // The authority ends at the first of these characters, so a colon or an @ later in the path or
    // query does not count as part of the host.
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    std::string tail = end == std::string::npos ? std::string() : rest.substr(end);
    // user@host would name a different host than it seems to.
    if (authority.empty() || authority.find('@') != std::string::npos) return std::string();
    std::string host = authority, port;
    if (auto p = authority.rfind(':'); p != std::string::npos) {
        host = authority.substr(0, p);
        port = authority.substr(p + 1);
        // "host:" with nothing after the colon is refused. So is an IPv6 literal without a port,
        // as its last colon is followed by a bracket.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) return std::string();
    }
    host = lower(host);
    // A final dot names the same host in DNS, so it is removed before the lookup.
    if (!host.empty() && host.back() == '.') host.pop_back();
    {
        std::lock_guard<std::mutex> g(g_shellLock);
        if (!g_hosts.count(host)) return std::string();
    }
    if (scheme == "http" && port == "80") port.clear();  // the upgrade goes to https's own port
    return "https://" + host + (port.empty() ? "" : ":" + port) + tail;
}

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR, int show) {
    std::string verb = operation ? wideToUtf8(operation) : "open";
    std::string target = file ? wideToUtf8(file) : std::string();
    ShellRecord rec{verb, target, std::string(), show};
    // Stays as it is when the link is refused. By Windows convention values above 32 mean success,
    // hence the 42 below.
    intptr_t result = SE_ERR_ACCESSDENIED;
    if (verb != "open") {
        result = SE_ERR_NOASSOC;
    } else if (std::string url = checkedShellUrl(target); !url.empty()) {
        ShellLauncher launcher;
        {
            std::lock_guard<std::mutex> g(g_shellLock);
            launcher = g_launcher;
        }
        std::vector<std::string> argv{"xdg-open", url};
        bool ok = launcher ? launcher(argv) : spawnDetached(argv, true);
        if (ok) {
            rec.opened = url;
            result = 42;
        } else {
            result = SE_ERR_NOASSOC;
        }
    }
    tellShellObserver(rec);
    return reinterpret_cast<HINSTANCE>(result);
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info || !info->lpFile) return FALSE;
    std::string verb = info->lpVerb ? wideToUtf8(info->lpVerb) : "open";
    std::string path = utf8Path(info->lpFile);
    ShellRecord rec{verb, path, std::string(), info->nShow};
    // The erase stands last in the condition, so a wrong verb does not use up the registration. It
    // is spent before the start, and a launch that fails needs a new allowVerifiedFile.
    bool allowed;
    ShellLauncher launcher;
    {
        std::lock_guard<std::mutex> g(g_shellLock);
        // A bare or relative name would be found on PATH or in the current directory,
        // which need not be the file that was checked.
        allowed = verb == "open" && isAbsoluteFilePath(path) && g_verified.erase(path) > 0;
        launcher = g_launcher;
    }
    BOOL ok = FALSE;
    if (allowed) {
        std::vector<std::string> argv{path};
        ok = (launcher ? launcher(argv) : spawnDetached(argv, false)) ? TRUE : FALSE;
        if (ok) rec.opened = path;
    }
    tellShellObserver(rec);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ok ? 42 : SE_ERR_ACCESSDENIED));
    // No process handle is handed out, so the caller has nothing to wait for or close.
    info->hProcess = nullptr;
    if (!ok) SetLastError(ERROR_ACCESS_DENIED);
    return ok;
}
