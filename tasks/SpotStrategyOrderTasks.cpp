#include "tasks/SpotStrategyOrderTasks.h"

namespace Velmor {
namespace TASK {

#define VELMOR_DEFINE_STRATEGY_ORDER_TASKS(Kind)                                                            \
    VELMOR_DEFINE_CLASS_ID(Kind##HistoryTask);                                                              \
    VELMOR_DEFINE_CLASS_ID(Kind##PendingTask);                                                              \
    VELMOR_DEFINE_CLASS_ID(Kind##CancelTask);                                                               \
    static void install##Kind() {                                                                           \
        NData::Kind##OrderHistoryManager::setLoadTaskFactory(                                               \
            [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {               \
                return std::make_shared<Kind##HistoryTask>(p, a);                                           \
            });                                                                                             \
        NData::Kind##OrderPendingManager::setLoadTaskFactory(                                               \
            [](const API::StrategyOrdersParam& p, const std::shared_ptr<NData::Account>& a) {               \
                return std::make_shared<Kind##PendingTask>(p, a);                                           \
            });                                                                                             \
        NData::Kind##OrderPendingManager::setCancelTaskFactory(                                             \
            [](const API::StrategyCancelParam& p, const std::shared_ptr<NData::Account>& a) {               \
                return std::make_shared<Kind##CancelTask>(p, a);                                            \
            });                                                                                             \
    }

VELMOR_DEFINE_STRATEGY_ORDER_TASKS(SpotIceberg)
VELMOR_DEFINE_STRATEGY_ORDER_TASKS(SpotOco)
VELMOR_DEFINE_STRATEGY_ORDER_TASKS(SpotTrail)
VELMOR_DEFINE_STRATEGY_ORDER_TASKS(SpotTrigger)
VELMOR_DEFINE_STRATEGY_ORDER_TASKS(SpotTWAP)

#undef VELMOR_DEFINE_STRATEGY_ORDER_TASKS

void installSpotStrategyOrderTasks() {
    installSpotIceberg();
    installSpotOco();
    installSpotTrail();
    installSpotTrigger();
    installSpotTWAP();
}

}  // namespace TASK
}  // namespace Velmor
