/*
 * Entry point of a GoogleTest program: it fixes the clock, registers two global environments and
 * touches the shared managers, then hands control to the tests, which all run in this one process.
 */
#include <gtest/gtest.h>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/SpotAccountManager.h"
#include "store/PropertyManager.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The delivery countdown is read on the loop's clock; replies still wake the loop.
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    using namespace Velmor::NData;
    Velmor::API::updateTradingRecordDecoders(&putFuturesRecordDecoders);
    // GoogleTest defers the environments' SetUp to RUN_ALL_TESTS, so the calls from here down run
    // before it and cannot rely on anything it prepares.
    PropertyManager::getInstance();
    TickerList::getInstance();
    FuturesAccountList::getInstance();
    FuturesAccountManager::getInstance();
    FuturesPositionManager::getInstance();
    SpotAccountManager::getInstance();
    FrameManager::getInstance()->addFrame("frame0", nullptr);
    // Environments are set up in the order registered, SimEnvironment first, and torn down in
    // reverse; a failed test makes the exit code nonzero.
    return RUN_ALL_TESTS();
}
