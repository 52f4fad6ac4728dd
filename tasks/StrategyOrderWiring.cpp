/*
 * Keeps a tuple with one set of task factories per strategy kind and hands each set to that kind's
 * history and pending managers. std::apply unpacks the tuple and a comma fold calls the matching
 * template for each element in turn, so a kind added to StrategyKinds is wired without a change
 * here. The constructor only fills the tuple; the managers get nothing before attachManagers().
 */
#include "tasks/StrategyOrderWiring.h"

#include "tasks/SpotStrategyOrderTasks.h"

namespace Velmor {
namespace TASK {

namespace {

template <typename Kind>
void makeStrategyTaskFactories(NData::StrategyOrderTaskFactories<Kind>& f) {
    f.history = [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {
        return std::make_shared<StrategyHistoryTask<Kind>>(p, a);
    };
    f.pending = [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {
        return std::make_shared<StrategyPendingTask<Kind>>(p, a);
    };
    f.cancel = [](const API::StrategyCancelParam& p, const std::shared_ptr<NData::Account>& a) {
        return std::make_shared<StrategyCancelTask<Kind>>(p, a);
    };
}

template <typename Kind>
void attachStrategyManagers(const NData::StrategyOrderTaskFactories<Kind>& f) {
    if (auto* history = NData::StrategyOrderHistoryManager<Kind>::getInstance()) history->attach(f);
    if (auto* pending = NData::StrategyOrderPendingManager<Kind>::getInstance()) pending->attach(f);
}

// The unnamed parameter serves only to deduce Kind. peekInstance() is used with a null check, so a
// kind whose managers do not exist is passed over during teardown.
template <typename Kind>
void detachStrategyManagers(const NData::StrategyOrderTaskFactories<Kind>&) {
    if (auto* history = NData::StrategyOrderHistoryManager<Kind>::peekInstance()) history->detach();
    if (auto* pending = NData::StrategyOrderPendingManager<Kind>::peekInstance()) pending->detach();
}

}  // namespace

StrategyOrderWiring::StrategyOrderWiring() {
    std::apply([](auto&... f) { (makeStrategyTaskFactories(f), ...); }, factories_);
}

StrategyOrderWiring::~StrategyOrderWiring() {
    std::apply([](const auto&... f) { (detachStrategyManagers(f), ...); }, factories_);
}

void StrategyOrderWiring::attachManagers() {
    std::apply([](const auto&... f) { (attachStrategyManagers(f), ...); }, factories_);
}

}  // namespace TASK
}  // namespace Velmor
