#include "XvfbServer.h"
#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <X11/Xlib.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Velmor::Platform::setStrictDispatchExceptions(true);
    // Plain ctest works without a desktop: a private Xvfb serves this program's tests.
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) {
        std::fprintf(stderr, "x11 tests: no X display: %s\n", xvfb.error().c_str());
        return 1;
    }
    // A server given from outside (xvfb-run) resets whenever its last client leaves, and
    // refuses connections meanwhile: one connection held for the whole run prevents that.
    Display* keeper = XOpenDisplay(nullptr);
    int rc = RUN_ALL_TESTS();
    if (keeper) XCloseDisplay(keeper);
    xvfb.stop();
    return rc;
}
