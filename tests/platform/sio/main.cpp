/*
 * Runs the binary's tests between set-up and tear-down of one global environment, which GoogleTest
 * owns and deletes.
 */
#include <gtest/gtest.h>

#include "tests/support/SimEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    return RUN_ALL_TESTS();
}
