#pragma once
// A real window manager on the test's X display, as every desktop has one: openbox from
// Debian, which reparents each window into a frame, places, stacks and focuses windows by
// ICCCM/EWMH and maps a window only when its client asked for it. Started on $DISPLAY, and
// ready once it has claimed the screen (_NET_SUPPORTING_WM_CHECK); stopped on destruction.
// Its configuration and cache live in a folder of its own, never the user's.

#include <sys/types.h>

#include <string>

namespace Velmor {
namespace Testing {

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it and waits (bounded) until it manages the screen; false with error() when it
    // is not installed or did not take the screen.
    bool start();
    void stop();
    // The manager's process; -1 when a manager of someone else's already ran on the display
    // (it is used, never replaced).
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    // The name the journeys and suites print ("openbox").
    static const char* name() { return "openbox"; }

private:
    pid_t pid_ = -1;
    std::string folder_;
    std::string error_;
};

}  // namespace Testing
}  // namespace Velmor
