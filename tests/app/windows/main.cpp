#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    // A scenario that runs as a child process starts from a fresh process, without the
    // models the other tests made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
