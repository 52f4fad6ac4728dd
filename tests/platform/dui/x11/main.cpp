/*
 * Runs the X11 tests with a display that is available before the first test and released after the
 * last.
 */
#include "XvfbServer.h"
#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <X11/Xlib.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Velmor::Platform::setStrictDispatchExceptions(true);
    // Without a desktop, a private Xvfb serves this program's tests.
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) {
        std::fprintf(stderr, "dui x11 tests: no X display: %s\n", xvfb.error().c_str());
        return 1;
    }
    // An X server may reset when its last client leaves, so this connection spans all tests.
    Display* keeper = XOpenDisplay(nullptr);
    int rc = RUN_ALL_TESTS();
    if (keeper) XCloseDisplay(keeper);
    xvfb.stop();
    return rc;
}
