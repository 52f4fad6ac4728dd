#include <gtest/gtest.h>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new EntryTest::EntryEnvironment());
    return RUN_ALL_TESTS();
}
