#include <gtest/gtest.h>

#include "platform/win32/DispatchGuard.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!Velmor::Testing::ensureTestHome("velmor-chart-ui-test")) return 2;
    // An exception escaping to the loop fails the test instead of being dropped.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}

