#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/store/StoreTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this program for the one test instead of forking a process that
    // may already have worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!std::getenv("VELMOR_HOME")) {
        char tmpl[] = "/tmp/velmor-store-test-XXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        setenv("VELMOR_HOME", tmpl, 1);
    }
    Velmor::StoreTest::resetDataFolder();
    return RUN_ALL_TESTS();
}
