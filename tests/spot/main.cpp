/*
 * Prepares the process for the spot tests and runs them. The home folder and a sites file that
 * points both sites at the local machine come first, then a virtual clock and strict dispatch
 * exceptions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!std::getenv("VELMOR_HOME")) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/velmor-spot-test-XXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        setenv("VELMOR_HOME", tmpl, 1);
    }
    const std::string sites = std::string(std::getenv("VELMOR_HOME")) + "/sites.conf";
    {
        std::ofstream out(sites);
        out << "cn 127.0.0.1 127.0.0.1\ncom 127.0.0.1 127.0.0.1\n";
    }
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);

    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    Velmor::Platform::setStrictDispatchExceptions(true);
    Velmor::NData::PropertyManager::getInstance();
    return RUN_ALL_TESTS();
}
