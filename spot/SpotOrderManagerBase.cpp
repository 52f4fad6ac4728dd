/*
 * Holds what the managers of open and finished orders share: starting the list task for one page,
 * and marking a stored list stale when that load got no answer. The subclasses supply the map
 * behind storedList and announce.
 */
#include "spot/SpotOrderManagerBase.h"

#include "core/TaskManager.h"
#include "model/AccountKeys.h"
#include "rest/tasks/SpotOrderTasks.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderManagerBase);

void SpotOrderManagerBase::onOrdersUnavailable(const std::shared_ptr<Account>& account, int symbol) {
    if (!account) return;
    const std::string key = futuresAccountKey(account, coinOfSymbol(symbol));
    auto stored = storedList(key);
    // A list already stale is not announced again, so repeated failures notify once.
    if (!stored || stored->isStale()) return;
    stored->setStale(true);
    announce(key);
}

bool SpotOrderManagerBase::startLoad(const std::shared_ptr<Account>& account, const std::string& coin, int status) {
    RequestSpotOrdersParam param;
    param.account = account;
    // Reverses coinOfSymbol: "BTC" gives 1, any other coin 2.
    param.symbol = coin == "BTC" ? 1 : 2;
    param.currentPage = 1;
    param.pageLength = 50;
    param.status = status;
    auto* tasks = OS::TaskManager::getInstance();
    return tasks && tasks->addTask(std::make_shared<TASK::RequestSpotOrdersTask>(param, hooks_));
}

}  // namespace NData
}  // namespace Velmor
