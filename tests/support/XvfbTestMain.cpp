/*
 * Brings up a display, runs the whole gtest suite against it and returns the suite's result, or 1
 * when no display can be had.
 */
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <X11/Xlib.h>

#include "platform/win32/DispatchGuard.h"

namespace Velmor {
namespace Testing {

int runTestsOnXDisplay(int argc, char** argv, const char* suiteName) {
    ::testing::InitGoogleTest(&argc, argv);
    Velmor::Platform::setStrictDispatchExceptions(true);
    XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) {
        std::fprintf(stderr, "%s: no X display: %s\n", suiteName, xvfb.error().c_str());
        return 1;
    }
    Display* keeper = XOpenDisplay(nullptr);
    const int rc = RUN_ALL_TESTS();
    // Closed before stop(), while the server is still there to answer.
    if (keeper) XCloseDisplay(keeper);
    xvfb.stop();
    return rc;
}

}  // namespace Testing
}  // namespace Velmor
