#include <gtest/gtest.h>

#include "platform/win32/DispatchGuard.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this program for the one test instead of forking a process that
    // already has worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exception escaping a callback fails the test instead of being logged and dropped.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}
