#include "platform/win32/DispatchGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}
