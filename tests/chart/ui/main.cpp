#include <gtest/gtest.h>

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}
