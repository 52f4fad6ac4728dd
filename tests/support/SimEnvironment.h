#pragma once
// One loopback exchange for a whole test program: register the environment in main, reach
// the running sim from tests with SimEnvironment::sim().
//
//   ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ExchangeSim.h"

namespace Velmor {
namespace Testing {

class SimEnvironment : public ::testing::Environment {
public:
    explicit SimEnvironment(ExchangeSim::Options options = ExchangeSim::Options()) : options_(std::move(options)) {}

    void SetUp() override {
        instance() = std::make_unique<ExchangeSim>(options_);
        instance()->start();
    }
    void TearDown() override { instance().reset(); }

    static ExchangeSim& sim() { return *instance(); }

private:
    static std::unique_ptr<ExchangeSim>& instance() {
        static std::unique_ptr<ExchangeSim> sim;
        return sim;
    }
    ExchangeSim::Options options_;
};

}  // namespace Testing
}  // namespace Velmor
