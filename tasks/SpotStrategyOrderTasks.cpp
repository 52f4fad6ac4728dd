/*
 * Registers with the managers of each strategy kind the functions that make their tasks. One
 * template covers a kind: the history manager gets a load factory, the pending manager a load and
 * a cancel factory. The setters are static, so no manager object is needed for this.
 */
#include "tasks/SpotStrategyOrderTasks.h"

namespace Velmor {
namespace TASK {

namespace {
template <typename Kind>
void installStrategyKindTasks() {
    NData::StrategyOrderHistoryManager<Kind>::setLoadTaskFactory(
        [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {
            return std::make_shared<StrategyHistoryTask<Kind>>(p, a);
        });
    NData::StrategyOrderPendingManager<Kind>::setLoadTaskFactory(
        [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {
            return std::make_shared<StrategyPendingTask<Kind>>(p, a);
        });
    NData::StrategyOrderPendingManager<Kind>::setCancelTaskFactory(
        [](const API::StrategyCancelParam& p, const std::shared_ptr<NData::Account>& a) {
            return std::make_shared<StrategyCancelTask<Kind>>(p, a);
        });
}
}  // namespace

// A kind's factories are set here only if it has a line; the order of the lines does not matter.
void installSpotStrategyOrderTasks() {
    installStrategyKindTasks<NData::SpotIcebergKind>();
    installStrategyKindTasks<NData::SpotOcoKind>();
    installStrategyKindTasks<NData::SpotTrailKind>();
    installStrategyKindTasks<NData::SpotTriggerKind>();
    installStrategyKindTasks<NData::SpotTWAPKind>();
}

}  // namespace TASK
}  // namespace Velmor
