/*
 * Keeps the open orders of each account and coin in the Account2FuturesOrderPendingList map and
 * follows their cancels. Loads refill a stored list as a whole, while pushes change one order in
 * it. A cancel marks its order as running before the task is queued, and the result changes that
 * mark only while it still says running, so a push or reload in between wins. Every pushed order
 * enters through applyFuturesOrderPush at the end, which completes it and decides between the
 * pending and the finished orders.
 */
#include "futures/FuturesOrderPendingManager.h"

#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "model/CoinList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesOrderPendingManager);

// The handler captures this, so the subscription kept in coinRemoved_ must not outlive the
// manager.
FuturesOrderPendingManager::FuturesOrderPendingManager() {
    VELMOR_DCHECK_UI_THREAD();
    coinRemoved_ = CoinList::getInstance()->removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinRemoved(index); });
}

FuturesOrderPendingManager::~FuturesOrderPendingManager() = default;

// Starts a load on each call for a logged-in account, even when the list is already stored;
// getOrders is the one that loads only when the list is missing.
std::shared_ptr<FuturesOrderList> FuturesOrderPendingManager::request(const std::string& coin,
                                                                      const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    auto list = storedList<Account2FuturesOrderPendingList, FuturesOrderList>(
        *Account2FuturesOrderPendingList::getInstance(), futuresAccountKey(account, coin));
    startListTask(orderTasks().pending, coin, account);
    return list;
}

std::shared_ptr<FuturesOrderList> FuturesOrderPendingManager::getOrders(const std::string& coin,
                                                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    if (map.containsKey(key)) return map.get(key);
    return request(coin, account);
}

void FuturesOrderPendingManager::onOrdersLoaded(const std::string& coin,
                                                const std::shared_ptr<FuturesOrderList>& loaded,
                                                const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    auto stored = storedList<Account2FuturesOrderPendingList, FuturesOrderList>(map, key);
    // The stored order objects are dropped along with their cancelState, so a cancel still running
    // is not carried over to the loaded order of the same id.
    if (loaded) stored->replaceAll(*loaded);
    map.replaced.notify(&map, key);
}

void FuturesOrderPendingManager::clearOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    if (map.containsKey(key)) map.get(key)->clear();
}

void FuturesOrderPendingManager::applyPush(const std::string& accountKey, bool isBtc,
                                           const std::shared_ptr<FuturesOrder>& order, bool remove) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<Account> account = pushedAccount(accountKey);
    if (!account || !order) return;
    const std::string coin = isBtc ? "BTC" : "LTC";
    // For a key not stored yet this makes an empty list and starts its load. The push is still
    // applied to that list, and the load's result later replaces it.
    const std::shared_ptr<FuturesOrderList> list = getOrders(coin, account);
    // The place is looked up before the removal and reused after it. With ids 7, 8, 9 and a push
    // for 8, i is 1; removal leaves 7, 9 and inserting at 1 restores the order. For an unknown id
    // i is -1: the order goes to the front, or with remove set nothing changes.
    const int i = list->indexOfOrderId(order->orderId);
    if (i >= 0) list->removeAt(i);
    // The pushed record takes the stored one's place (or the front), with its cancel state.
    if (!remove) list->insert(i >= 0 ? i : 0, order);
    // Sent for every push that gets this far, even when a removal found no order.
    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    map.replaced.notify(&map, futuresAccountKey(account, coin));
}

void FuturesOrderPendingManager::onOrderPushed(const std::string& accountKey, bool isBtc,
                                               const std::shared_ptr<FuturesOrder>& order) {
    applyPush(accountKey, isBtc, order, false);
}

void FuturesOrderPendingManager::onOrderPushedRemove(const std::string& accountKey, bool isBtc,
                                                     const std::shared_ptr<FuturesOrder>& order) {
    applyPush(accountKey, isBtc, order, true);
}

void FuturesOrderPendingManager::cancelOrder(const std::string& orderId, const std::string& site,
                                             const std::string& contractId,
                                             const std::shared_ptr<FuturesOrderList>& list,
                                             const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (list) {
        for (int i = 0; i < list->size(); ++i) {
            const std::shared_ptr<FuturesOrder> order = list->get(i);
            if (order->orderId != orderId) continue;
            // Leaves the whole method, not just the loop, so an order whose state rules out a
            // cancel gets no second task.
            if (!mayCancelFutures(order->cancelState)) return;
            order->cancelState = CANCEL_RUNNING;
            list->replaced.notify(list.get(), i);
        }
    }
    // Reached also with a null list or one that lacks the id: only the marking is skipped then,
    // and the cancel is still sent.
    const FuturesCancelTaskFactory& cancel = orderTasks().cancel;
    if (!account || !account->isLoggedIn() || !cancel) return;
    if (std::shared_ptr<OS::Task> task = cancel(site, orderId, contractId, account))
        OS::TaskManager::getInstance()->addTask(task);
}

void FuturesOrderPendingManager::onCancelResult(const std::string& orderId, const std::string& contractId,
                                                bool success, const std::wstring& errorText,
                                                const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    int i = -1;
    const std::shared_ptr<FuturesOrderList> list = listHoldingCancel(orderId, contractId, account, i);
    if (list) {
        const std::shared_ptr<FuturesOrder> order = list->get(i);
        // Success changes nothing here: the order stays marked as running until a push or a reload
        // takes it out of the list. A state other than running means the record was replaced or
        // reset since the cancel, so a late failure is dropped without a message.
        if (success || order->cancelState != CANCEL_RUNNING) return;
        order->cancelState = CANCEL_FAILED;
        list->replaced.notify(list.get(), i);
    }
    // Also reached when no stored list holds the order any more, so the user's failed cancel is
    // still reported with its text.
    if (!success) cancelFailed.notify(orderId, errorText);
}

void FuturesOrderPendingManager::onCancelOutcomeUnknown(const std::string& orderId, const std::string& contractId,
                                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    int i = -1;
    const std::shared_ptr<FuturesOrderList> list = listHoldingCancel(orderId, contractId, account, i);
    // A push since the cancel brought the order's record: the push's word counts.
    if (!list || list->get(i)->cancelState != CANCEL_RUNNING) return;
    list->get(i)->cancelState = CANCEL_UNKNOWN;
    list->replaced.notify(list.get(), i);
}

std::shared_ptr<FuturesOrderList> FuturesOrderPendingManager::listHoldingCancel(
    const std::string& orderId, const std::string& contractId, const std::shared_ptr<Account>& account,
    int& index) const {
    // A contract that left the coin list names no coin: both coins' lists are looked in.
    const std::string coin = coinOfContract(contractId);
    // Looks only in lists already stored and starts no load. For an LTC contract the BTC pass is
    // skipped; with an empty coin BTC is searched first, then LTC. index is a valid place only
    // when a list is returned; otherwise it may be -1 or unchanged.
    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    for (const char* c : {"BTC", "LTC"}) {
        if (!coin.empty() && coin != c) continue;
        const std::string key = futuresAccountKey(account, c);
        if (!map.containsKey(key)) continue;
        const std::shared_ptr<FuturesOrderList> list = map.get(key);
        index = list->indexOfOrderId(orderId);
        if (index >= 0) return list;
    }
    return nullptr;
}

void FuturesOrderPendingManager::clearCancelFailed(int index, const std::shared_ptr<FuturesOrderList>& list) {
    VELMOR_DCHECK_UI_THREAD();
    // The index comes from the caller and the list may have shrunk since, so it is checked before
    // use. Only a failed mark is cleared; a running cancel keeps its state.
    if (!list || index < 0 || index >= list->size()) return;
    const std::shared_ptr<FuturesOrder> order = list->get(index);
    if (order->cancelState != CANCEL_FAILED) return;
    order->cancelState = CANCEL_NONE;
    list->replaced.notify(list.get(), index);
}

void FuturesOrderPendingManager::onCoinRemoved(int index) {
    VELMOR_DCHECK_UI_THREAD();
    CoinList& coins = *CoinList::getInstance();
    if (index < 0 || index >= coins.size()) return;
    // The contract id is read from the coin list by index, which relies on the removed coin still
    // standing there while the handlers run.
    const std::string contractId = coins.get(index)->getContractId();
    // An empty id would match every order that has no contract id and remove those.
    if (contractId.empty()) return;
    const auto lists = Account2FuturesOrderPendingList::getInstance()->values();
    for (int l = 0; l < lists->size(); ++l) {
        const std::shared_ptr<FuturesOrderList> list = lists->get(l);
        // i moves on only when nothing was removed, because removeAt shifts the next order into
        // place i. With contracts X, X, Y and X removed, both removals happen at 0; stepping on
        // after the first would skip the second X.
        for (int i = 0; i < list->size();) {
            if (list->get(i)->contractId == contractId)
                list->removeAt(i);
            else
                ++i;
        }
    }
}

// Goes through getOrders, as the two methods below do, so the first question about a key may start
// a load and answer from an empty list: 0 here, an empty string or false there.
double FuturesOrderPendingManager::getPendingBond(const std::string& coin, const std::shared_ptr<Account>& account) {
    return getOrders(coin, account)->sumBond();
}

std::string FuturesOrderPendingManager::joinPendingOrderIds(const std::string& coin, const std::string& contractId,
                                                            const std::shared_ptr<Account>& account) {
    return getOrders(coin, account)->joinIdsOfContract(contractId);
}

bool FuturesOrderPendingManager::hasPendingOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
    return !getOrders(coin, account)->isEmpty();
}

void applyFuturesOrderPush(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order) {
    VELMOR_DCHECK_UI_THREAD();
    // Checked before anything is touched, so a push for an account no longer listed leaves the
    // order and both managers alone.
    if (!order || !pushedAccount(accountKey)) return;
    // Either manager may be null, and its half of the work is then skipped.
    FuturesOrderPendingManager* pending = FuturesOrderPendingManager::peekInstance();
    FuturesOrderHistoryManager* history = FuturesOrderHistoryManager::peekInstance();
    // A pushed order arrives without its coin and its texts.
    order->resolveCoin();
    // Must follow resolveCoin: the texts are remade from the order's numbers, and the contract
    // text depends on the symbol just resolved.
    order->updateTexts();
    // Cancelled (-1) and filled (2) end an order, so it moves from the pending list to the
    // history. Every other status, unknown codes included, is treated as still open.
    if (order->status == FUTURES_ORDER_CANCELLED || order->status == FUTURES_ORDER_FILLED) {
        if (pending) pending->onOrderPushedRemove(accountKey, isBtc, order);
        if (history) history->onOrderPushed(accountKey, isBtc, order);
        return;
    }
    // A push that arrives late, say partly filled after filled, must not bring a finished order
    // back among the open ones. The lookup covers only what the history list holds now, and it
    // starts that list's load when none is stored.
    if (pending && !(history && history->containsOrder(accountKey, isBtc, order->orderId)))
        pending->onOrderPushed(accountKey, isBtc, order);
}

}  // namespace NData
}  // namespace Velmor
