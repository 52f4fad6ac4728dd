#include "XvfbServer.h"
#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Velmor::Platform::setStrictDispatchExceptions(true);
    // Plain ctest works without a desktop: a private Xvfb serves this program's tests.
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) {
        std::fprintf(stderr, "x11 tests: no X display: %s\n", xvfb.error().c_str());
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    xvfb.stop();
    return rc;
}
