#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/store/StoreTestSupport.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run this program for the one test instead of forking a process that
    // may already have worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!Velmor::Testing::ensureTestHome("velmor-store-test")) return 2;
    Velmor::StoreTest::resetDataFolder();
    return RUN_ALL_TESTS();
}
