#include <gtest/gtest.h>

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/push/PushTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!Velmor::Testing::ensureTestHome("velmor-push-test")) return 2;
    // The UI thread's loop runs on virtual time: reconnect delays and close time-outs are
    // moved forward by the tests, never waited for.
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    Velmor::Platform::setStrictDispatchExceptions(true);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new PushTest::PushEnvironment());
    return RUN_ALL_TESTS();
}
