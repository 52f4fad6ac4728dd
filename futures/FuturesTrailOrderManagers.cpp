/*
 * Keeps one list of trail orders per account and coin in a map, merges loaded lists into it and
 * tracks the cancelling of open orders. Reads go through getOrders, which starts a load when the
 * key is missing; a loaded list comes in through onOrdersLoaded. A cancel marks its record as
 * running, and its outcome then removes the record, marks it failed or leaves it unknown.
 * Listeners hear of a changed list through the map's replaced with the key, and of a changed row
 * through the list's replaced with its index.
 */
#include "futures/FuturesTrailOrderManagers.h"

#include "core/TaskManager.h"
#include "futures/FuturesOrder.h"
#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

// Returns the stored list as it stands, without waiting for the load. Unlike getOrders, it goes
// for a load even when the list is already stored.
std::shared_ptr<FuturesTrailOrderList> FuturesTrailOrderManagerBase::request(const std::string& coin,
                                                                             const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    auto list = storedList<TrailOrderMap, FuturesTrailOrderList>(map(), futuresAccountKey(account, coin));
    startListTask(loadFactory(), coin, account);
    return list;
}

std::shared_ptr<FuturesTrailOrderList> FuturesTrailOrderManagerBase::getOrders(
    const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = futuresAccountKey(account, coin);
    // A stored list counts even when it is empty, so an account without orders does not start a
    // load on each read.
    if (map().containsKey(key)) return map().get(key);
    return request(coin, account);
}

void FuturesTrailOrderManagerBase::onOrdersLoaded(const std::string& coin,
                                                  const std::shared_ptr<FuturesTrailOrderList>& loaded,
                                                  const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    TrailOrderMap& m = map();
    const std::string key = futuresAccountKey(account, coin);
    auto stored = storedList<TrailOrderMap, FuturesTrailOrderList>(m, key);
    // A null result is treated as an empty list, so it clears what was stored.
    const FuturesTrailOrderList none;
    if (FuturesTrailOrderList::replaceIfDifferent(loaded ? *loaded : none, *stored)) {
        m.replaced.notify(&m, key);
        return;
    }
    // The same orders are open: one whose cancel's outcome was unknown is one of them.
    for (int i = 0; i < stored->size(); ++i) {
        // Equal content keeps the old records and with them their cancel states, so the unknown
        // one is reset here. Running cancels stay, because onCancelResult acts only on a record
        // still in that state, and failed ones wait for clearCancelFailed.
        if (stored->get(i)->cancelState != CANCEL_UNKNOWN) continue;
        stored->get(i)->cancelState = CANCEL_NONE;
        stored->replaced.notify(stored.get(), i);
    }
}

void FuturesTrailOrderManagerBase::clearOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    TrailOrderMap& m = map();
    const std::string key = futuresAccountKey(account, coin);
    // The list object stays in the map and is only emptied, so windows holding a pointer to it see
    // the change as well.
    storedList<TrailOrderMap, FuturesTrailOrderList>(m, key)->clear();
    m.replaced.notify(&m, key);
}

void FuturesTrailOrderPendingManager::cancelOrder(const std::string& orderId, const std::string& contractId,
                                                  const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string coin = coinOfContract(contractId);
    if (coin.empty() || !account) return;
    const std::shared_ptr<FuturesTrailOrderList> list = getOrders(coin, account);
    for (int i = 0; i < list->size(); ++i) {
        const std::shared_ptr<FuturesTrailOrder> order = list->get(i);
        if (order->id != orderId) continue;
        // Leaves the whole method, so no second cancel task is made for an order whose state does
        // not permit one.
        if (!mayCancelFutures(order->cancelState)) return;
        // Set before the task is queued, so that a repeated click meets the check above and the
        // answer finds a running cancel.
        order->cancelState = CANCEL_RUNNING;
        list->replaced.notify(list.get(), i);
    }
    const FuturesCancelTaskFactory& cancel = orderTasks().trailCancel;
    if (!cancel) return;
    if (std::shared_ptr<OS::Task> task = cancel(account->getFirstNamePart(), orderId, contractId, account))
        OS::TaskManager::getInstance()->addTask(task);
}

void FuturesTrailOrderPendingManager::onCancelResult(const std::string& orderId, const std::string& contractId,
                                                     bool success, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    std::string coin;
    int i = -1;
    const std::shared_ptr<FuturesTrailOrderList> list = listHoldingCancel(orderId, contractId, account, coin, i);
    if (!list) return;
    const std::shared_ptr<FuturesTrailOrder> order = list->get(i);
    // A reload may have refilled the list since the cancel began. Its records start with no cancel
    // state, so a late answer, success included, changes nothing and the list follows the reloads.
    if (order->cancelState != CANCEL_RUNNING) return;
    if (success) {
        order->cancelState = CANCEL_DONE;
        // Uses the coin under which the order was found, not one derived from the contract, which
        // may no longer be known.
        removeOrder(orderId, coin, account);
    } else {
        order->cancelState = CANCEL_FAILED;
        list->replaced.notify(list.get(), i);
    }
}

void FuturesTrailOrderPendingManager::onCancelOutcomeUnknown(const std::string& orderId,
                                                             const std::string& contractId,
                                                             const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    std::string coin;
    int i = -1;
    const std::shared_ptr<FuturesTrailOrderList> list = listHoldingCancel(orderId, contractId, account, coin, i);
    // Only a running cancel becomes unknown; a state already settled by an answer or a reload is
    // not overwritten.
    if (!list || list->get(i)->cancelState != CANCEL_RUNNING) return;
    list->get(i)->cancelState = CANCEL_UNKNOWN;
    list->replaced.notify(list.get(), i);
}

// With a known contract only that coin's list is searched; with an unknown one, BTC is tried first
// and then LTC. The coin is written only on a hit, while the index may be left at -1, so callers
// must check the returned list before using either.
std::shared_ptr<FuturesTrailOrderList> FuturesTrailOrderPendingManager::listHoldingCancel(
    const std::string& orderId, const std::string& contractId, const std::shared_ptr<Account>& account,
    std::string& coin, int& index) {
    const std::string known = coinOfContract(contractId);
    for (const char* c : {"BTC", "LTC"}) {
        if (!known.empty() && known != c) continue;
        const std::string key = futuresAccountKey(account, c);
        // Looks in the map directly rather than through getOrders, which would start a load for a
        // list nobody has asked for yet.
        if (!map().containsKey(key)) continue;
        const std::shared_ptr<FuturesTrailOrderList> list = map().get(key);
        index = list->indexOfId(orderId);
        if (index < 0) continue;
        coin = c;
        return list;
    }
    return nullptr;
}

void FuturesTrailOrderPendingManager::removeOrder(const std::string& orderId, const std::string& coin,
                                                  const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<FuturesTrailOrderList> list = getOrders(coin, account);
    const int i = list->indexOfId(orderId);
    if (i < 0) return;
    // Removed before the map notifies, so listeners read the shortened list. An order that is
    // already gone returns above without a notification.
    list->removeAt(i);
    TrailOrderMap& m = map();
    m.replaced.notify(&m, futuresAccountKey(account, coin));
}

void FuturesTrailOrderPendingManager::clearCancelFailed(const std::string& orderId, const std::string& coin,
                                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = futuresAccountKey(account, coin);
    if (!account || !map().containsKey(key)) return;
    const std::shared_ptr<FuturesTrailOrderList> list = map().get(key);
    const int i = list->indexOfId(orderId);
    if (i < 0 || list->get(i)->cancelState != CANCEL_FAILED) return;
    // This change is silent: no replaced goes out, so a view that shows the state has to refresh
    // itself.
    list->get(i)->cancelState = CANCEL_NONE;
}

}  // namespace NData
}  // namespace Velmor
