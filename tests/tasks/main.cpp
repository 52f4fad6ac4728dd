#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Each scenario starts a process of its own (the data layer and its singletons are made
    // once per process), from a fresh start of this program rather than a fork of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The start-up connects the push connections: both sites on loopback, where nothing
    // listens, so that no scenario looks a name up or reaches out of the machine.
    if (const char* home = std::getenv("VELMOR_HOME")) {
        const std::string sites = std::string(home) + "/sites.conf";
        std::ofstream(sites) << "cn 127.0.0.1:9 127.0.0.1:9\ncom 127.0.0.1:9 127.0.0.1:9\n";
        setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    }
    return RUN_ALL_TESTS();
}
