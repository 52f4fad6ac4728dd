/*
 * Starts GoogleTest with two global environments, set up in the order added and torn down in
 * reverse.
 */
#include <gtest/gtest.h>

#include "tests/support/SimEnvironment.h"
#include "tests/support/SitesOnSim.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SitesOnSim());
    return RUN_ALL_TESTS();
}
