#pragma once
// Both sites on the loopback exchange for a whole test program, set before the site list is
// first read. Register after the SimEnvironment in main:
//
//   ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
//   ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SitesOnSim());

#include <gtest/gtest.h>

#include "model/ExchangeList.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SimSites.h"

namespace Velmor {
namespace Testing {

class SitesOnSim : public ::testing::Environment {
public:
    void SetUp() override {
        pointSitesAtSim(SimEnvironment::sim());
        NData::ExchangeList::getInstance();
    }
};

}  // namespace Testing
}  // namespace Velmor
