#pragma once
// A private X server for tests and benchmarks: when DISPLAY is not set, Xvfb is started on a
// display number it picks itself (-displayfd) and DISPLAY points at it until stop(). It does
// not reset when its last client leaves, so the next test can connect at once.

#include <sys/types.h>

#include <string>
#include <vector>

namespace Velmor {
namespace Testing {

class XvfbServer {
public:
    ~XvfbServer() { stop(); }
    // screen is Xvfb's "WxHxD". True when a display is usable (given or started); on failure
    // error() says why.
    bool startIfNeeded(const std::string& screen = "1280x800x24");
    void stop();
    bool startedHere() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string error_;
};

// The main of an X11 test program: runs every test on the given display, or on a private
// Xvfb when none is set, holding one connection for the whole run (a server started by
// xvfb-run resets whenever its last client leaves and refuses connections meanwhile).
int runTestsOnXDisplay(int argc, char** argv, const char* suiteName);

// Runs a program found on PATH with the given arguments and waits for it; true when it
// exited with status 0.
bool runProgram(const std::vector<std::string>& argv);
// Starts it without waiting: its process id, or -1 when it could not be started.
pid_t startProgram(const std::vector<std::string>& argv);

}  // namespace Testing
}  // namespace Velmor
