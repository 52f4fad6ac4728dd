/*
 * Runs the REST tests with the simulator's environment registered first, so googletest sets it up
 * before the REST environment and tears it down after it.
 */
#include <gtest/gtest.h>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    return RUN_ALL_TESTS();
}
