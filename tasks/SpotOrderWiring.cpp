/*
 * Gives the pending and history managers one shared set of task hooks and takes it back on
 * destruction. steps() only builds closures: no manager is made or attached until its step is
 * called. The closures capture this, so the wiring must outlive them.
 */
#include "tasks/SpotOrderWiring.h"

#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "spot/SpotOrderServices.h"

namespace Velmor {
namespace TASK {

SpotOrderWiring::SpotOrderWiring() : hooks_(NData::makeSpotOrderTaskHooks()) {}

SpotOrderWiring::~SpotOrderWiring() {
    // The destructor peeks where the steps use getInstance(), and a manager that does not exist is
    // passed over.
    if (auto* pending = NData::SpotOrderPendingManager::peekInstance()) pending->detach();
    if (auto* history = NData::SpotOrderHistoryManager::peekInstance()) history->detach();
}

std::vector<SpotOrderWiring::Step> SpotOrderWiring::steps() {
    using NData::DataModelStep;
    return {
        {DataModelStep::SpotOrderPendingManager,
         [this] {
             if (auto* pending = NData::SpotOrderPendingManager::getInstance()) pending->attach(hooks_);
         }},
        {DataModelStep::SpotOrderHistoryManager,
         [this] {
             if (auto* history = NData::SpotOrderHistoryManager::getInstance()) history->attach(hooks_);
         }},
    };
}

void SpotOrderWiring::attachManagers() {
    for (auto& step : steps()) step.second();
}

}  // namespace TASK
}  // namespace Velmor
