/*
 * Stores finished orders per account and coin in the Account2FuturesOrderHistoryList map and ties
 * that map to load tasks, their results and pushes. A request makes an empty list under the key
 * when none is there and queues a load; the result refills that same list object, so a caller
 * holding it sees the new orders. A push or a lookup that finds no stored list starts a load as
 * well. The two free functions at the top also serve the manager of the pending orders.
 */
#include "futures/FuturesOrderHistoryManager.h"

#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "model/AccountList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesOrderHistoryManager);

// A missing factory, a null or logged-out account, or a factory that returns null queues nothing,
// and the caller is not told.
void startListTask(const FuturesListTaskFactory& factory, const std::string& coin,
                   const std::shared_ptr<Account>& account) {
    if (!factory || !account || !account->isLoggedIn()) return;
    if (std::shared_ptr<OS::Task> task = factory(coin, account)) OS::TaskManager::getInstance()->addTask(task);
}

std::shared_ptr<Account> pushedAccount(const std::string& accountKey) {
    return AccountList::getInstance()->find(accountKey);
}

std::shared_ptr<FuturesOrderList> FuturesOrderHistoryManager::request(const std::string& coin,
                                                                      const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    auto list = storedList<Account2FuturesOrderHistoryList, FuturesOrderList>(
        *Account2FuturesOrderHistoryList::getInstance(), futuresAccountKey(account, coin));
    startListTask(orderTasks().history, coin, account);
    return list;
}

void FuturesOrderHistoryManager::onOrdersLoaded(const std::string& coin,
                                                const std::shared_ptr<FuturesOrderList>& loaded,
                                                const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    Account2FuturesOrderHistoryList& map = *Account2FuturesOrderHistoryList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    auto stored = storedList<Account2FuturesOrderHistoryList, FuturesOrderList>(map, key);
    // A null result leaves the stored orders as they are, yet the map's listeners are still
    // notified below.
    if (loaded) stored->replaceAll(*loaded);
    map.replaced.notify(&map, key);
}

void FuturesOrderHistoryManager::clearOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    Account2FuturesOrderHistoryList& map = *Account2FuturesOrderHistoryList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    if (map.containsKey(key)) map.get(key)->clear();
}

void FuturesOrderHistoryManager::onOrderPushed(const std::string& accountKey, bool isBtc,
                                               const std::shared_ptr<FuturesOrder>& order) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<Account> account = pushedAccount(accountKey);
    if (!account || !order) return;
    const std::string coin = isBtc ? "BTC" : "LTC";
    Account2FuturesOrderHistoryList& map = *Account2FuturesOrderHistoryList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    // With no list stored the pushed order itself is not inserted: the load that request starts
    // replaces the list's whole content when its result arrives.
    if (map.containsKey(key))
        map.get(key)->insert(0, order);
    else
        request(coin, account);
}

bool FuturesOrderHistoryManager::containsOrder(const std::string& accountKey, bool isBtc,
                                               const std::string& orderId) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<Account> account = pushedAccount(accountKey);
    if (!account) return false;
    const std::string coin = isBtc ? "BTC" : "LTC";
    Account2FuturesOrderHistoryList& map = *Account2FuturesOrderHistoryList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    // Asking has a side effect: with no list stored, one is made and its load started, and the
    // answer is false until orders arrive in it.
    if (map.containsKey(key)) return map.get(key)->indexOfOrderId(orderId) >= 0;
    request(coin, account);
    return false;
}

void FuturesOrderHistoryManager::onDetailsLoaded(const API::FuturesDetailList& deals) {
    VELMOR_DCHECK_UI_THREAD();
    // deals must be another list than details_, as clearing first would otherwise leave nothing to
    // copy.
    details_->clear();
    for (int i = 0; i < deals.size(); ++i) details_->add(deals.get(i));
}

}  // namespace NData
}  // namespace Velmor
