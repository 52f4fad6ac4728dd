/*
 * Runs openbox for the tests and proves that it frames windows before start() reports success. A
 * display that is already managed is left as it is; otherwise the process gets a temporary folder
 * as its home, logs into it, and has a probe window to reparent. stop() ends the process and
 * removes the folder, and does nothing when there is neither.
 */
#include "tests/support/WindowManager.h"

#include "tests/support/ChildExit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace Velmor {
namespace Testing {

namespace {

// Xlib's default handler ends the process on an error; with this one a request about a vanished
// window merely fails.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Whether a window manager holds the screen: the root names a check window that names itself.
bool managed(Display* dpy) {
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    auto read = [&](::Window w, ::Window* out) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        const bool ok = XGetWindowProperty(dpy, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                            Success &&
                        data && n == 1 && format == 32;
        // Xlib hands out format 32 data as an array of long, also where long has 64 bits, so a
        // Window can be read from it directly.
        if (ok) *out = *reinterpret_cast<::Window*>(data);
        if (data) XFree(data);
        return ok;
    };
    XErrorHandler old = XSetErrorHandler(ignoreXErrors);
    ::Window child = 0, self = 0;
    // The root's property can outlive the manager that set it, so the window it names must still
    // exist and name itself.
    const bool yes = read(DefaultRootWindow(dpy), &child) && read(child, &self) && self == child;
    XSync(dpy, False);
    XSetErrorHandler(old);
    return yes;
}

}  // namespace

bool WindowManager::start() {
    if (pid_ > 0) return true;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        error_ = "no X display to manage";
        return false;
    }
    if (managed(dpy)) {
        // Someone else's manager already runs there (a desktop's): it is never replaced.
        XCloseDisplay(dpy);
        // pid_ stays -1 here, so stop() has no process to signal.
        return true;
    }

    char pattern[] = "/tmp/velmor-wm-XXXXXX";
    if (!::mkdtemp(pattern)) {
        XCloseDisplay(dpy);
        error_ = "no folder for the window manager";
        return false;
    }
    folder_ = pattern;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        // The inherited values are dropped, not just followed by new ones, since a lookup usually
        // finds the first of two entries.
        if (kv.rfind("XDG_CONFIG_HOME=", 0) == 0 || kv.rfind("XDG_CACHE_HOME=", 0) == 0 ||
            kv.rfind("XDG_DATA_HOME=", 0) == 0 || kv.rfind("HOME=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    for (const char* var : {"XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "HOME="})
        env.push_back(std::string(var) + folder_);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must not grow or change from here until
    // the spawn.
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string program = "openbox", sm = "--sm-disable";
    char* argv[] = {&program[0], &sm[0], nullptr};
    const std::string log = folder_ + "/openbox.log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Opened after descriptor 1, whose action creates and empties the log; this one only appends
    // to it.
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_APPEND, 0644);
    const int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        pid_ = -1;
        XCloseDisplay(dpy);
        error_ = "openbox could not be started (is it installed? scripts/install-deps installs it)";
        return false;
    }

    // Ready once it manages a window: a probe window is mapped, and it is ready when the probe
    // shows in its frame. It claims the screen before it handles map requests, and one that
    // comes early in its start can go unanswered: the probe is then asked to map again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    ::Window probe = 0;
    auto askAgain = std::chrono::steady_clock::now();
    while (!ready) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        if (now >= askAgain && managed(dpy)) {
            if (!probe) {
                probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
                // Selected before the first map, or the ReparentNotify could be missed.
                XSelectInput(dpy, probe, StructureNotifyMask);
            }
            // Mapping a window that is already mapped asks for nothing, so it is unmapped first to
            // make a new request.
            XUnmapWindow(dpy, probe);
            XMapWindow(dpy, probe);
            XFlush(dpy);
            askAgain = now + std::chrono::milliseconds(250);
        }
        if (XPending(dpy) == 0) {
            const auto wake = std::min(deadline, probe ? askAgain : now + std::chrono::milliseconds(50));
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            // At least 1 ms: a negative time-out would make poll wait without end, and 0.4 ms left
            // would round down to 0 and spin.
            const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
            if (::poll(&p, 1, std::max(ms, 1)) <= 0) {
                // A manager that ended at once (another one holds the screen, say).
                if (waitChildExit(pid_, 0)) {
                    pid_ = -1;
                    break;
                }
                continue;
            }
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        // A move back to the root is a ReparentNotify too, so only another parent counts as a
        // frame.
        if (probe && ev.type == ReparentNotify && ev.xreparent.window == probe)
            ready = ev.xreparent.parent != DefaultRootWindow(dpy);
    }
    if (probe) XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    if (!ready) {
        // The log is read before stop() removes its folder.
        std::ostringstream said;
        said << std::ifstream(log).rdbuf();
        error_ = "openbox did not take the screen: " + said.str().substr(0, 600);
        stop();
        return false;
    }
    return true;
}

void WindowManager::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (!waitChildExit(pid_, 10000)) {
            ::kill(pid_, SIGKILL);
            waitChildExit(pid_, 10000);
        }
        pid_ = -1;
    }
    // Also reached without a process, as after a failed spawn, which leaves the folder behind. The
    // error code keeps a failed removal from throwing out of the destructor.
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
}

}  // namespace Testing
}  // namespace Velmor
