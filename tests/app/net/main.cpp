#include <gtest/gtest.h>

#include "model/ExchangeList.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SimSites.h"

namespace {

// Both sites on the loopback exchange, before the site list is first read.
class SitesOnSim : public ::testing::Environment {
public:
    void SetUp() override {
        Velmor::Testing::pointSitesAtSim(Velmor::Testing::SimEnvironment::sim());
        Velmor::NData::ExchangeList::getInstance();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new SitesOnSim());
    return RUN_ALL_TESTS();
}
