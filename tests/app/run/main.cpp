/*
 * Starts the run tests: it prepares the test home and the virtual clock, then hands two
 * environments to GoogleTest and runs everything. GoogleTest sets environments up in the order
 * they were added, so the loopback exchange comes before SitesEnvironment, which needs its port,
 * folder and CA file. It also owns both objects and deletes them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/ExchangeList.h"
#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/transport/HttpsExchange.h"
#include "store/PropertyManager.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"

namespace {

// Both sites on the loopback exchange ("cn" asked for as localhost, "com" as 127.0.0.1).
class SitesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        auto& sim = Velmor::Testing::SimEnvironment::sim();
        const std::string file = sim.folder().file("sites.conf");
        const std::string port = std::to_string(sim.port());
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before its path is published in the environment.
        std::ofstream(file) << "cn localhost:" << port << " localhost:" << port << "\ncom 127.0.0.1:" << port
                            << " 127.0.0.1:" << port << "\n";
        setenv("VELMOR_SITES_FILE", file.c_str(), 1);
        Velmor::API::HttpsExchange::Settings settings = Velmor::API::HttpsExchange::settings();
        settings.caPath = sim.caFile();
        Velmor::API::HttpsExchange::setSettings(settings);
        Velmor::NData::ExchangeList::getInstance();
        Velmor::NData::PropertyManager::getInstance();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Exit code 2 differs from the 1 that RUN_ALL_TESTS returns for failed tests.
    if (!Velmor::Testing::ensureTestHome("velmor-app-test")) return 2;
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    Velmor::Platform::setStrictDispatchExceptions(true);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new SitesEnvironment());
    return RUN_ALL_TESTS();
}
