#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An exception escaping a callback fails the test instead of being logged and dropped.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}
