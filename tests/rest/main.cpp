#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Local time texts are checked in the zone CTest gives every suite, also in a run by hand.
    setenv("TZ", "Asia/Shanghai", 0);
    tzset();
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    return RUN_ALL_TESTS();
}
