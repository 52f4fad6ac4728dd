/*
 * Registers the simulated exchange before the REST environment, since GoogleTest sets environments
 * up in that order and tears them down in reverse.
 */
#include <gtest/gtest.h>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Borrows wait until a case lends them.
    Velmor::Testing::ExchangeSim::Options sim;
    sim.lendAfterMs = 0;
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment(sim));
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    return RUN_ALL_TESTS();
}
