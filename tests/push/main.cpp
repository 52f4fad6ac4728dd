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
    // The exchange's heartbeat of a stock server (a ping every 25 s, 20 s for its answer): it
    // runs on the machine's clock on both ends, which a busy machine can hold up for seconds,
    // and a link it drops opens and announces itself again in the middle of a test. The tests
    // of the heartbeat shorten it for the connections they make (ExchangeSim::setHeartbeat).
    Velmor::Testing::ExchangeSim::Options sim;
    sim.pingIntervalMs = 25000;
    sim.pingTimeoutMs = 20000;
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment(sim));
    ::testing::AddGlobalTestEnvironment(new PushTest::PushEnvironment());
    return RUN_ALL_TESTS();
}
