/*
 * Prepares the process that the futures suites share, then runs them. The test home comes first,
 * because the sites file is written into it and announced through the environment before any model
 * is made. Time is virtual, and one frame is added for the valuation tests to point at a coin.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountManager.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/TickerList.h"
#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "tests/futures/FuturesTestSupport.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!Velmor::Testing::ensureTestHome("velmor-futures-test")) return 2;
    const std::string sites = std::string(std::getenv("VELMOR_HOME")) + "/sites.conf";
    {
        // The inner block closes the stream, so the file is complete on disk before its path is
        // published.
        std::ofstream out(sites);
        out << "cn 127.0.0.1 127.0.0.1\ncom 127.0.0.1 127.0.0.1\n";
    }
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);

    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    Velmor::Platform::setStrictDispatchExceptions(true);
    // The models in the order the data-layer start-up makes them, on the test (UI) thread.
    using namespace Velmor::NData;
    PropertyManager::getInstance();
    TickerList::getInstance();
    FuturesIndicesList::init();
    FuturesEstimatedPriceList::init();
    AccountManager::getInstance();
    FuturesAccountList::getInstance();
    FuturesAccountManager::getInstance();
    FuturesPositionManager::getInstance();
    FrameManager::getInstance()->addFrame("frame0", nullptr);
    return RUN_ALL_TESTS();
}

// The class id declared in the shared header needs one definition in the whole program, so it
// stands here and not in a suite.
VELMOR_DEFINE_CLASS_ID(FuturesTest::HeldTask);
