/*
 * Keeps the stored list of open orders in step with loaded pages, pushes and cancels. A cancel
 * starts in cancelOrder, which marks the order kCancelRunning and adds the task, and ends in
 * onCancelResult or onCancelOutcomeUnknown; these change the order only while it still has that
 * mark, so a push that arrives in between wins. An unknown outcome asks for the page again, and
 * onOrdersLoaded settles it. Pages and pushes for a list that was never requested are dropped.
 */
#include "spot/SpotOrderPendingManager.h"

#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"
#include "push/PushTargets.h"
#include "rest/tasks/SpotOrderTasks.h"
#include "spot/SpotCancelState.h"
#include "spot/SpotOrderHistoryManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderPendingManager);

namespace {
int indexOfId(const SpotOrderList& list, const std::wstring& id) { return list.indexOfOrderId(id); }

// Compares position by position, so the same orders in another sequence count as different. Two
// empty lists also give false; the caller then clears and refills with nothing, which ends in the
// same empty list.
bool sameOrders(const SpotOrderList& a, const SpotOrderList& b) {
    if (a.size() == 0 || a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (!a.get(i)->sameState(*b.get(i))) return false;
    return true;
}
}  // namespace

SpotOrderPendingManager::SpotOrderPendingManager() { VELMOR_DCHECK_UI_THREAD(); }

SpotOrderPendingManager::~SpotOrderPendingManager() = default;

std::shared_ptr<SpotOrderList> SpotOrderPendingManager::requestOrders(const std::shared_ptr<Account>& account,
                                                                      const std::string& coin) {
    VELMOR_DCHECK_UI_THREAD();
    // Status 0 selects the open orders. An account that is not logged in still gets its list, with
    // whatever it holds, but no load is started.
    return requestIn<Account2PendingSpotOrderList>(account, coin, 0, true);
}

void SpotOrderPendingManager::onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                                             const std::shared_ptr<SpotOrderList>& loaded) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    const std::string key = futuresAccountKey(account, coinOfSymbol(symbol));
    auto stored = storedList(key);
    if (!stored) return;
    const bool wasStale = stored->isStale();
    stored->setStale(false);
    // A refusal (null page) empties the list, unlike a load without an answer, which keeps the
    // content and marks it stale.
    if (!loaded) {
        stored->clear();
    } else if (!sameOrders(*loaded, *stored)) {
        // The page's own order objects replace the stored ones here, so cancel states held by the
        // old objects go with them.
        stored->clear();
        for (int i = 0; i < loaded->size(); ++i) stored->add(loaded->get(i));
    } else {
        // The stored objects stay, and with them their cancel states. Cancels left at
        // kCancelUnknown can be settled now, because the page has just shown these orders to be
        // still open.
        settleUnknownCancels(*stored);
    }
    if (wasStale) announce(key);
}

void SpotOrderPendingManager::putPushDeliveries(SIO::PushTargets& targets) {
    // The deliveries look the manager up at each call instead of capturing a pointer, so the
    // targets may outlive it.
    targets.putSpotOrder = [](const std::shared_ptr<Account>& account, const std::string& coin,
                              const std::shared_ptr<SpotOrder>& order) {
        if (auto* m = peekInstance()) m->putOrder(account, coin, order);
    };
    targets.removeSpotOrder = [](const std::shared_ptr<Account>& account, const std::string& coin,
                                 const std::shared_ptr<SpotOrder>& order) {
        // The open list gives the order up first, then the finished orders are told. They are told
        // even when the open list did not hold the order, and decide by their own stored list
        // whether to load.
        if (auto* m = peekInstance()) m->removeOrder(account, coin, order);
        // A filled or cancelled order belongs to the finished ones now.
        if (auto* history = SpotOrderHistoryManager::peekInstance()) history->onOrderFinished(account, coin);
    };
}

void SpotOrderPendingManager::putOrder(const std::shared_ptr<Account>& account, const std::string& coin,
                                       const std::shared_ptr<SpotOrder>& order) {
    int index = -1;
    auto list = pushTarget(account, coin, order, index);
    if (!list) return;
    if (index >= 0) {
        // The stored object is updated, not exchanged, so the order keeps its place in the list
        // and whoever holds the object sees the new values.
        list->get(index)->updateFrom(*order);
        list->replaced.notify(list.get(), index);
    } else {
        list->insert(0, order);
    }
}

void SpotOrderPendingManager::removeOrder(const std::shared_ptr<Account>& account, const std::string& coin,
                                          const std::shared_ptr<SpotOrder>& order) {
    int index = -1;
    auto list = pushTarget(account, coin, order, index);
    if (list && index >= 0) list->removeAt(index);
}

std::shared_ptr<SpotOrderList> SpotOrderPendingManager::pushTarget(const std::shared_ptr<Account>& account,
                                                                   const std::string& coin,
                                                                   const std::shared_ptr<SpotOrder>& order,
                                                                   int& index) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !order) return nullptr;
    auto list = storedList(futuresAccountKey(account, coin));
    // Without a list the index is left untouched, so callers set it to -1 beforehand and test the
    // list first.
    if (list) index = indexOfId(*list, order->orderId);
    return list;
}

bool SpotOrderPendingManager::cancelOrder(const std::wstring& orderId, const std::string& coin,
                                          const std::shared_ptr<Account>& account,
                                          const std::shared_ptr<SpotOrderList>& list) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !list) return false;
    const int index = indexOfId(*list, orderId);
    if (index < 0) return false;
    auto order = list->get(index);
    // Refused before anything is marked, so a second click during a running cancel changes nothing
    // and notifies nobody.
    if (!mayCancel(order->cancelState)) return false;
    auto* tasks = OS::TaskManager::getInstance();
    if (!tasks) return false;
    RequestCancelSpotOrderParam param;
    param.account = account;
    param.symbol = coin;
    param.orderId = orderId;
    // Marked before the task starts: a task that fails at once reports back right away.
    const int before = order->cancelState;
    order->cancelState = kCancelRunning;
    list->replaced.notify(list.get(), index);
    if (tasks->addTask(std::make_shared<TASK::RequestCancelSpotOrderTask>(param, account, hooks_))) return true;
    // Dropped (a cancel of this id is still held): no answer will come for this one.
    if (order->cancelState == kCancelRunning) {
        // Goes back to the earlier state, not simply to none: a retry of a failed cancel that is
        // dropped here shows as failed again. If the state is no longer kCancelRunning, something
        // else has set it since, and that is kept.
        order->cancelState = before;
        // The position is looked up again because listeners, or a task that reported at once, may
        // have changed the list since the index was taken.
        const int at = list->indexOf(order);
        if (at >= 0) list->replaced.notify(list.get(), at);
    }
    return false;
}

void SpotOrderPendingManager::onCancelResult(const std::shared_ptr<Account>& account, const std::string& coin,
                                             const std::wstring& orderId, bool success) {
    if (!account) return;
    if (auto list = storedList(futuresAccountKey(account, coin))) onCancelResult(orderId, success, list);
}

void SpotOrderPendingManager::onCancelResult(const std::wstring& orderId, bool success,
                                             const std::shared_ptr<SpotOrderList>& list) {
    VELMOR_DCHECK_UI_THREAD();
    if (!list) return;
    for (int i = 0; i < list->size(); ++i) {
        auto order = list->get(i);
        if (order->orderId != orderId) continue;
        // A push since the cancel reset the order: the push's word counts.
        if (order->cancelState != kCancelRunning) return;
        if (success) {
            // Set before the removal, so that anyone still holding the order object, or told of
            // its removal, sees it as cancelled.
            order->cancelState = kCancelCancelled;
            list->removeAt(i);
            // The loop must end here, as the removal shifts the later orders: with i = 1 removed,
            // the former order 2 sits at 1 and the next step would skip it.
            return;
        }
        order->cancelState = kCancelFailed;
        list->replaced.notify(list.get(), i);
    }
}

void SpotOrderPendingManager::onCancelOutcomeUnknown(const std::shared_ptr<Account>& account,
                                                     const std::string& coin, const std::wstring& orderId) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    if (auto list = storedList(futuresAccountKey(account, coin))) {
        const int i = indexOfId(*list, orderId);
        // A push since the cancel set the order's state: the push's word counts.
        if (i >= 0 && list->get(i)->cancelState == kCancelRunning) {
            list->get(i)->cancelState = kCancelUnknown;
            list->replaced.notify(list.get(), i);
        }
    }
    // Comes after the marking, so the page that returns finds the order already unknown. It runs
    // even when the order is no longer listed; without a login no load starts and the mark stays
    // for a later one.
    requestOrders(account, coin);
}

void SpotOrderPendingManager::clearCancelFailed(int index, const std::shared_ptr<SpotOrderList>& list) {
    VELMOR_DCHECK_UI_THREAD();
    if (!list || index < 0 || index >= list->size()) return;
    auto order = list->get(index);
    // Other states must survive: if a running retry were set back to none, onCancelResult would no
    // longer find kCancelRunning and would ignore its result.
    if (order->cancelState != kCancelFailed) return;
    order->cancelState = kCancelNone;
    list->replaced.notify(list.get(), index);
}

std::shared_ptr<SpotOrderList> SpotOrderPendingManager::storedList(const std::string& key) const {
    return storedIn<Account2PendingSpotOrderList>(key);
}

void SpotOrderPendingManager::announce(const std::string& key) { announceIn<Account2PendingSpotOrderList>(key); }

std::shared_ptr<SpotOrderList> SpotOrderPendingManager::listOf(const std::string& key) {
    return listIn<Account2PendingSpotOrderList>(key);
}

}  // namespace NData
}  // namespace Velmor
