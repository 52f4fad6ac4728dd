#pragma once
// The managers of the strategy order lists (iceberg, OCO, trail, trigger, TWAP; finished and
// open orders): stateless singletons over a map that owns one list per account and coin,
// keyed by futuresAccountKey(account, coin). A list is made empty on first request and is
// never replaced by another object: loads change its content, so a window keeps the list
// it got and listens to it and to the map.
//
// - request starts the kind's list task for a logged-in account (a private request without
//   a session cannot succeed); onOrdersLoaded replaces the content only when it differs;
//   clearOrders empties it after a refusal; markStale keeps it after a failure that got no
//   answer. The map's `replaced` fires after every change of content or freshness.
// - The pending manager cancels: an order already being cancelled is never sent twice; an
//   order whose cancel failed may be cancelled again; an id the list does not hold sends
//   nothing (the trader can only cancel what the list shows).
//
// The tasks live in the task layer, later in the build order: it installs their factories
// at start-up (an empty factory starts nothing).
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "core/Task.h"
#include "core/TaskManager.h"
#include "core/StringUtil.h"
#include "model/Account.h"
#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/RequestParams.h"
#include "spot/SpotCancelState.h"
#include "spot/StrategyOrderList.h"

namespace Velmor {
namespace NData {

// "0" for BTC, "1" for any other coin: the symbol of the strategy requests.
inline std::string strategySymbolOf(const std::string& coin) { return coin == "BTC" ? "0" : "1"; }
// The coin of a strategy request's symbol: "BTC" for exactly "0", else "LTC".
inline std::string strategyCoinOf(const std::string& symbol) { return symbol == "0" ? "BTC" : "LTC"; }

template <typename List, typename Map>
class StrategyOrderListManager {
public:
    using LoadTaskFactory =
        std::function<std::shared_ptr<OS::Task>(const API::StrategyOrdersParam&, const std::shared_ptr<Account>&)>;

    // The stored list of (account, coin), made and announced (map's `added`) when missing;
    // then a load for a logged-in account. Null for a null account.
    std::shared_ptr<List> request(const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        if (!account) return nullptr;
        auto list = listOf(coin, account);
        startLoadTask(coin, account);
        return list;
    }

    // The stored list without a load; request when there is none.
    std::shared_ptr<List> getOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        if (!account) return nullptr;
        Map* map = Map::getInstance();
        const std::string key = futuresAccountKey(account, coin);
        if (map && map->containsKey(key)) return map->get(key);
        return request(coin, account);
    }

    // The list task's success: the loaded records replace the stored ones when they differ.
    void onOrdersLoaded(const std::string& coin, const std::shared_ptr<List>& loaded,
                        const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto stored = storedList(coin, account);
        if (!stored) return;
        const bool wasStale = stored->isStale();
        stored->setStale(false);
        const List empty;
        const bool replaced = replaceIfDifferent(loaded ? *loaded : empty, *stored);
        if (replaced || wasStale) fireReplaced(coin, account);
    }

    // The server refused the load: nothing it holds may be shown.
    void clearOrders(const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto stored = storedList(coin, account);
        if (!stored) return;
        stored->setStale(false);
        stored->clear();
        fireReplaced(coin, account);
    }

    // The load got no answer: the content stays, marked as possibly out of date.
    void markStale(const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto stored = storedList(coin, account);
        if (!stored || stored->isStale()) return;
        stored->setStale(true);
        fireReplaced(coin, account);
    }

    static void setLoadTaskFactory(LoadTaskFactory factory) { loadFactory() = std::move(factory); }

protected:
    explicit StrategyOrderListManager(const char* sign) : sign_(sign) {}
    ~StrategyOrderListManager() = default;

    std::shared_ptr<List> listOf(const std::string& coin, const std::shared_ptr<Account>& account) {
        Map* map = Map::getInstance();
        if (!map) return std::make_shared<List>();  // at exit: a list nobody keeps
        const std::string key = futuresAccountKey(account, coin);
        if (map->containsKey(key)) return map->get(key);
        auto list = std::make_shared<List>();
        map->put(key, list);
        return list;
    }

    // The stored list, or null when it was never requested (or the map is gone at exit).
    std::shared_ptr<List> storedList(const std::string& coin, const std::shared_ptr<Account>& account) const {
        Map* map = Map::getInstance();
        if (!map || !account) return nullptr;
        const std::string key = futuresAccountKey(account, coin);
        return map->containsKey(key) ? map->get(key) : nullptr;
    }

    void fireReplaced(const std::string& coin, const std::shared_ptr<Account>& account) {
        if (Map* map = Map::getInstance()) map->replaced.notify(map, futuresAccountKey(account, coin));
    }

    // The account's site code; an account without one is a broken invariant.
    static std::string siteOf(const std::shared_ptr<Account>& account) {
        std::string site = account->getFirstNamePart();
        if (site.empty()) throw OS::Exception();
        return site;
    }

private:
    void startLoadTask(const std::string& coin, const std::shared_ptr<Account>& account) {
        if (!account->isLoggedIn()) return;
        const LoadTaskFactory& factory = loadFactory();
        if (!factory) return;
        API::StrategyOrdersParam param;
        param.site = siteOf(account);
        param.symbol = strategySymbolOf(coin);
        param.sign = sign_;
        if (auto* tasks = OS::TaskManager::getInstance()) tasks->addTask(factory(param, account));
    }

    // Outlives the static destructors: a task may still be made while the process exits.
    static LoadTaskFactory& loadFactory() {
        static LoadTaskFactory* factory = new LoadTaskFactory;
        return *factory;
    }

    const char* sign_;
};

// What a cancel result does to the order it names. The iceberg, OCO and trigger managers
// act only on an order whose cancel is on its way and mark it cancelled before it leaves;
// the trail and TWAP managers act on the order whatever its state and just remove it.
struct StrategyCancelRules {
    bool resultOnlyWhileCancelling;
    bool markCancelledBeforeRemoval;
};

template <typename List, typename Map, const StrategyCancelRules& rules>
class StrategyOrderPendingManager : public StrategyOrderListManager<List, Map> {
    using Base = StrategyOrderListManager<List, Map>;

public:
    using CancelTaskFactory =
        std::function<std::shared_ptr<OS::Task>(const API::StrategyCancelParam&, const std::shared_ptr<Account>&)>;

    // The trader's cancel of the order with that id text: marks the first such order as
    // being cancelled and sends one cancel. Answers whether a cancel was sent: not for an id
    // the list does not hold, nor for an order whose cancel is already on its way.
    bool cancelOrder(const std::wstring& idText, const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        if (!account) return false;
        auto list = Base::getOrders(coin, account);
        int index = -1;
        for (int i = 0; i < list->size(); ++i)
            if (list->get(i)->getIdText() == idText) {
                index = i;
                break;
            }
        if (index < 0) return false;
        auto order = list->get(index);
        if (!mayCancel(order->cancelState)) return false;
        const CancelTaskFactory& factory = cancelFactory();
        if (!factory) return false;
        API::StrategyCancelParam param;
        param.site = Base::siteOf(account);
        param.symbol = strategySymbolOf(coin);
        param.id = order->id;
        auto task = factory(param, account);
        auto* tasks = OS::TaskManager::getInstance();
        if (!task || !tasks) return false;
        // Marked before the task starts: a task that fails at once reports back right away.
        const int before = order->cancelState;
        order->cancelState = kCancelRunning;
        list->replaced.notify(list.get(), index);
        if (tasks->addTask(task)) return true;
        // Dropped (a cancel of this id is still held): the order must not wait for an
        // answer that will never come.
        restoreState(*list, order, before);
        return false;
    }

    // The cancel task's outcome for the order id: success removes the order, failure marks
    // it failed (and cancellable again).
    void onCancelResult(const std::string& coin, const std::string& orderId, bool success,
                        const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto list = Base::storedList(coin, account);
        if (!list) return;
        const int index = indexOfId(*list, orderId);
        if (index < 0) return;
        auto order = list->get(index);
        if (rules.resultOnlyWhileCancelling && order->cancelState != kCancelRunning) return;
        if (success) {
            if (rules.markCancelledBeforeRemoval) order->cancelState = kCancelCancelled;
            removeOrder(coin, orderId, account);
        } else {
            order->cancelState = kCancelFailed;
            list->replaced.notify(list.get(), index);
        }
    }

    // Removes the first order with that id and announces it on the map.
    void removeOrder(const std::string& coin, const std::string& orderId, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto list = Base::storedList(coin, account);
        if (!list) return;
        const int index = indexOfId(*list, orderId);
        if (index < 0) return;
        list->removeAt(index);
        Base::fireReplaced(coin, account);
    }

    static void setCancelTaskFactory(CancelTaskFactory factory) { cancelFactory() = std::move(factory); }

protected:
    StrategyOrderPendingManager() : Base("1") {}

private:
    static void restoreState(List& list, const typename List::Element& order, int state) {
        if (order->cancelState != kCancelRunning) return;
        order->cancelState = state;
        const int index = list.indexOf(order);
        if (index >= 0) list.replaced.notify(&list, index);
    }

    static int indexOfId(const List& list, const std::string& orderId) { return list.indexOfId(orderId); }

    static CancelTaskFactory& cancelFactory() {
        static CancelTaskFactory* factory = new CancelTaskFactory;
        return *factory;
    }
};

template <typename List, typename Map>
class StrategyOrderHistoryManager : public StrategyOrderListManager<List, Map> {
protected:
    StrategyOrderHistoryManager() : StrategyOrderListManager<List, Map>("0") {}
};

extern const StrategyCancelRules kCancelWhileCancelling;  // iceberg, OCO, trigger
extern const StrategyCancelRules kCancelWhateverState;     // trail, TWAP

}  // namespace NData
}  // namespace Velmor
