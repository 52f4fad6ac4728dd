#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this program for the one test instead of forking a process that
    // may already have worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!Velmor::Testing::ensureTestHome("velmor-model-test")) return 2;
    // Both sites on loopback: the deployment table the site list reads.
    const std::string sites = std::string(std::getenv("VELMOR_HOME")) + "/sites.conf";
    {
        std::ofstream out(sites);
        out << "# test deployment\ncn 127.0.0.1 127.0.0.1\ncom 127.0.0.1 127.0.0.1\n";
    }
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);

    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    Velmor::Platform::setStrictDispatchExceptions(true);
    // The settings manager owns a handler: it is made here, on the test (UI) thread.
    Velmor::NData::PropertyManager::getInstance();
    return RUN_ALL_TESTS();
}
