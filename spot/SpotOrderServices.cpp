#include "spot/SpotOrderServices.h"

#include "rest/requests/TradingRecordDecoders.h"
#include "rest/tasks/SpotOrderTaskHooks.h"
#include "spot/SpotIcebergOrder.h"
#include "spot/SpotOcoOrder.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "spot/SpotTWAPOrder.h"
#include "spot/SpotTrailOrder.h"
#include "spot/SpotTriggerOrder.h"

namespace Velmor {
namespace NData {

namespace {
template <typename... Kinds>
void putStrategyDecoders(API::TradingRecordDecoders& decoders) {
    ((decoders.*Kinds::decoder = &StrategyOrderList<Kinds>::decode), ...);
}
}  // namespace

void installSpotOrderServices() {
    API::TradingRecordDecoders decoders = *API::tradingRecordDecoders();
    putStrategyDecoders<SpotIcebergKind, SpotOcoKind, SpotTrailKind, SpotTriggerKind, SpotTWAPKind>(decoders);
    API::setTradingRecordDecoders(decoders);

    auto& hooks = TASK::SpotOrderTaskHooks::get();
    hooks.pendingOrdersLoaded = [](const std::shared_ptr<Account>& account, int symbol,
                                   const std::shared_ptr<SpotOrderList>& orders) {
        if (auto* m = SpotOrderPendingManager::getInstance()) m->onOrdersLoaded(account, symbol, orders);
    };
    hooks.historyOrdersLoaded = [](const std::shared_ptr<Account>& account, int symbol,
                                   const std::shared_ptr<SpotOrderList>& orders) {
        if (auto* m = SpotOrderHistoryManager::getInstance()) m->onOrdersLoaded(account, symbol, orders);
    };
    hooks.ordersUnavailable = [](const std::shared_ptr<Account>& account, int symbol, int status) {
        SpotOrderManagerBase* m = nullptr;
        if (status == 0) m = SpotOrderPendingManager::getInstance();
        else if (status == 2) m = SpotOrderHistoryManager::getInstance();
        if (m) m->onOrdersUnavailable(account, symbol);
    };
    hooks.cancelResult = [](const std::shared_ptr<Account>& account, const std::string& coin,
                            const std::wstring& orderId, bool success) {
        if (auto* m = SpotOrderPendingManager::getInstance()) m->onCancelResult(account, coin, orderId, success);
    };
    hooks.cancelOutcomeUnknown = [](const std::shared_ptr<Account>& account, const std::string& coin) {
        if (auto* m = SpotOrderPendingManager::getInstance()) m->requestOrders(account, coin);
    };
}

}  // namespace NData
}  // namespace Velmor
