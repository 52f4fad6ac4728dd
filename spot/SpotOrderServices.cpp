/*
 * Connects the order tasks to the two managers: it fills a table of callbacks, each of which
 * passes a task's result to the manager concerned. The callbacks capture nothing and fetch the
 * manager when called, so the table can be built before the managers exist and holds none of them.
 * A result that finds no manager is dropped.
 */
#include "spot/SpotOrderServices.h"

#include "rest/tasks/SpotOrderTaskHooks.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"

namespace Velmor {
namespace NData {

std::shared_ptr<const TASK::SpotOrderTaskHooks> makeSpotOrderTaskHooks() {
    auto made = std::make_shared<TASK::SpotOrderTaskHooks>();
    // Filled through this non-const reference; callers receive the table as const, so the tasks
    // sharing it cannot alter it.
    TASK::SpotOrderTaskHooks& hooks = *made;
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
        // The status is the one the load was started with: 0 for open orders, 2 for finished ones.
        // With any other value m stays null and nothing is marked stale.
        if (status == 0) m = SpotOrderPendingManager::getInstance();
        else if (status == 2) m = SpotOrderHistoryManager::getInstance();
        if (m) m->onOrdersUnavailable(account, symbol);
    };
    hooks.cancelResult = [](const std::shared_ptr<Account>& account, const std::string& coin,
                            const std::wstring& orderId, bool success) {
        if (auto* m = SpotOrderPendingManager::getInstance()) m->onCancelResult(account, coin, orderId, success);
    };
    hooks.cancelOutcomeUnknown = [](const std::shared_ptr<Account>& account, const std::string& coin,
                                    const std::wstring& orderId) {
        if (auto* m = SpotOrderPendingManager::getInstance()) m->onCancelOutcomeUnknown(account, coin, orderId);
    };
    return made;
}

}  // namespace NData
}  // namespace Velmor
