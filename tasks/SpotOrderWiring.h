#pragma once
// The plain spot orders' part of the composition root: the hooks through which their list
// and cancel tasks report, handed to the open-order and order-history managers as the
// start-up makes them (each task the managers start keeps the hooks while it runs). The
// destructor takes the hooks back from the managers still alive.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/DataModel.h"
#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace TASK {

class SpotOrderWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    SpotOrderWiring();
    ~SpotOrderWiring();
    SpotOrderWiring(const SpotOrderWiring&) = delete;
    SpotOrderWiring& operator=(const SpotOrderWiring&) = delete;

    // The two managers in start-up order, each made and given the hooks.
    std::vector<Step> steps();
    // Runs every step now: for tests, which have no start-up sequence.
    void attachManagers();

private:
    const std::shared_ptr<const SpotOrderTaskHooks> hooks_;
};

}  // namespace TASK
}  // namespace Velmor
