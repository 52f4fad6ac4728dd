#pragma once
// The five strategy order kinds (iceberg, OCO, trail, trigger, TWAP) share everything but
// their record: one kind-traits struct per kind, declared beside its record, names
//   Record         the order record (decode, equals, texts, cancelState, id),
//   OrdersRequest  the REST call that lists one coin's orders,
//   CancelRequest  the REST call that cancels one,
//   decoder        the reply decoder slot its list is decoded through,
//   cancelRules    what a cancel result does to the order it names,
// and these templates make the rest of the kind from it: its list (StrategyOrderList), the
// two per-account maps of finished and open orders (StrategyOrderMap) and their managers
// (StrategyOrderHistoryManager, StrategyOrderPendingManager). Each record header names its
// kind's classes with aliases (SpotOcoOrderList, Account2SpotOcoOrderPendingList,
// SpotOcoOrderPendingManager, ...).
//
// The lists: one kind of strategy order of one account and coin, as the stored lists and the
// list replies hold them. Besides the elements a list knows whether its content is stale:
// the last load never got an answer (time-out, refused connection), so the window can say
// that what it shows may be out of date. Only a server's answer makes it fresh again.
//
// The managers: stateless singletons over a map that owns one list per account and coin,
// keyed by futuresAccountKey(account, coin). A list is made empty on first request and is
// never replaced by another object: loads change its content, so a window keeps the list it
// got and listens to it and to the map.
// - request starts the kind's list task for a logged-in account (a private request without
//   a session cannot succeed); onOrdersLoaded replaces the content only when it differs;
//   clearOrders empties it after a refusal; markStale keeps it after a failure that got no
//   answer. The map's `replaced` fires after every change of content or freshness.
// - The pending manager cancels: an order already being cancelled is never sent twice; an
//   order whose cancel failed, or whose cancel's outcome is unknown, may be cancelled again by
//   the trader; an id the list does not hold sends nothing (the trader can only cancel what
//   the list shows). An unknown outcome stands until a reload shows the order gone or open.
// The tasks live in the task layer, later in the build order: the program's composition root
// hands each manager its kind's task factories (attach); a manager given none, or an empty
// factory, starts nothing.
//
// Threading: a reply's list is filled on the pool thread before anyone else sees it; the
// stored lists, the maps and the managers are UI-thread objects.

#include <functional>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Exception.h"
#include "core/HashMap.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "core/StringUtil.h"
#include "core/Task.h"
#include "core/TaskManager.h"
#include "model/Account.h"
#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/StrategyRequests.h"
#include "rest/requests/TradingRecordDecoders.h"
#include "spot/SpotCancelState.h"

namespace Velmor {
namespace NData {

// "0" for BTC, "1" for any other coin: the symbol of the strategy requests.
inline std::string strategySymbolOf(const std::string& coin) { return coin == "BTC" ? "0" : "1"; }
// The coin of a strategy request's symbol: "BTC" for exactly "0", else "LTC".
inline std::string strategyCoinOf(const std::string& symbol) { return symbol == "0" ? "BTC" : "LTC"; }

// What a cancel result does to the order it names. The iceberg, OCO and trigger managers
// act only on an order whose cancel is on its way and mark it cancelled before it leaves;
// the trail and TWAP managers act on the order whatever its state and just remove it.
struct StrategyCancelRules {
    bool resultOnlyWhileCancelling;
    bool markCancelledBeforeRemoval;
};
inline constexpr StrategyCancelRules kCancelWhileCancelling{true, true};  // iceberg, OCO, trigger
inline constexpr StrategyCancelRules kCancelWhateverState{false, false};  // trail, TWAP

template <typename Kind>
class StrategyOrderList : public Util::ArrayList<std::shared_ptr<typename Kind::Record>> {
    VELMOR_CLASS_ID(StrategyOrderList, OS::Object)
public:
    using Record = typename Kind::Record;
    using Element = std::shared_ptr<Record>;

    // Appends one record per element of the array, in order. An element that is not an
    // object or cannot be read (Record::decode answers false) is skipped and counted: one
    // bad record must not cost the trader the rest of the page.
    void parseJsonArray(const rapidjson::Value& array) {
        if (!array.IsArray()) return;
        for (const auto& element : array.GetArray()) {
            auto record = std::make_shared<Record>();
            if (element.IsObject() && record->decode(element)) this->add(record);
            else ++skipped_;
        }
    }

    // The reply decoder of the kind's list: a new list, filled from the array when there
    // is one. Runs on the pool thread.
    static std::shared_ptr<OS::Object> decode(const rapidjson::Value* array) {
        auto list = std::make_shared<StrategyOrderList>();
        if (array) list->parseJsonArray(*array);
        return list;
    }

    // The index of the first record with that id (narrow), or -1; walks the elements in
    // place.
    int indexOfId(const std::string& id) const {
        for (size_t i = 0; i < this->items.size(); ++i)
            if (this->items[i]->id == id) return static_cast<int>(i);
        return -1;
    }

    int getSkipped() const { return skipped_; }
    bool isStale() const { return stale_; }
    void setStale(bool stale) { stale_ = stale; }

private:
    int skipped_ = 0;
    bool stale_ = false;
};
template <typename Kind>
const int StrategyOrderList<Kind>::classId = OS::allocateClassId();

// Makes stored hold what loaded holds when the two differ (Record::equals element by
// element); answers whether it replaced. Two empty lists count as different. The records
// of loaded move into stored as they are (fresh cancel states).
template <typename List>
bool replaceIfDifferent(const List& loaded, List& stored) {
    const int n = loaded.size();
    if (n > 0 && n == stored.size()) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) same = loaded.get(i)->equals(*stored.get(i));
        if (same) return false;
    }
    stored.clear();
    for (int i = 0; i < n; ++i) stored.add(loaded.get(i));
    return true;
}

// The lists of one kind per account and coin: the finished orders (Pending false) or the
// open ones.
template <typename Kind, bool Pending>
class StrategyOrderMap : public Util::HashMap<std::string, std::shared_ptr<StrategyOrderList<Kind>>>,
                         public OS::Singleton<StrategyOrderMap<Kind, Pending>> {};

// How a kind's managers start their tasks: the list loads of the finished and the open
// orders, and the cancel of an open one. Their owner keeps them alive until it detaches them.
template <typename Kind>
struct StrategyOrderTaskFactories {
    using LoadTaskFactory =
        std::function<std::shared_ptr<OS::Task>(const API::StrategyOrdersParam&, const std::shared_ptr<Account>&)>;
    using CancelTaskFactory =
        std::function<std::shared_ptr<OS::Task>(const API::StrategyCancelParam&, const std::shared_ptr<Account>&)>;

    LoadTaskFactory history, pending;
    CancelTaskFactory cancel;
};

template <typename Kind, bool Pending>
class StrategyOrderListManager {
public:
    using List = StrategyOrderList<Kind>;
    using Map = StrategyOrderMap<Kind, Pending>;
    using TaskFactories = StrategyOrderTaskFactories<Kind>;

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

    // The list task's success: the loaded records replace the stored ones when they differ;
    // when they do not, an order whose cancel's outcome was unknown is known to be open.
    void onOrdersLoaded(const std::string& coin, const std::shared_ptr<List>& loaded,
                        const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto stored = storedList(coin, account);
        if (!stored) return;
        const bool wasStale = stored->isStale();
        stored->setStale(false);
        const List empty;
        const bool replaced = replaceIfDifferent(loaded ? *loaded : empty, *stored);
        if (!replaced) settleUnknownCancels(*stored);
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

    // Hands the manager the kind's task factories; detach takes them back.
    void attach(const TaskFactories& factories) {
        VELMOR_DCHECK_UI_THREAD();
        tasks_ = &factories;
    }
    void detach() { tasks_ = nullptr; }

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

    const TaskFactories* tasks_ = nullptr;

    // The account's site code; an account without one is a broken invariant.
    static std::string siteOf(const std::shared_ptr<Account>& account) {
        std::string site = account->getFirstNamePart();
        if (site.empty()) throw OS::Exception();
        return site;
    }

private:
    void startLoadTask(const std::string& coin, const std::shared_ptr<Account>& account) {
        if (!account->isLoggedIn() || !tasks_) return;
        const auto& factory = Pending ? tasks_->pending : tasks_->history;
        if (!factory) return;
        API::StrategyOrdersParam param;
        param.site = siteOf(account);
        param.symbol = strategySymbolOf(coin);
        param.sign = sign_;
        if (auto* tasks = OS::TaskManager::getInstance()) tasks->addTask(factory(param, account));
    }

    const char* sign_;
};

// The finished orders of a kind.
template <typename Kind>
class StrategyOrderHistoryManager : public OS::Object,
                                    public OS::Singleton<StrategyOrderHistoryManager<Kind>>,
                                    public StrategyOrderListManager<Kind, false> {
    VELMOR_CLASS_ID(StrategyOrderHistoryManager, OS::Object)
public:
    StrategyOrderHistoryManager() : StrategyOrderListManager<Kind, false>("0") {}
};
template <typename Kind>
const int StrategyOrderHistoryManager<Kind>::classId = OS::allocateClassId();

// The open orders of a kind, which the trader may cancel.
template <typename Kind>
class StrategyOrderPendingManager : public OS::Object,
                                    public OS::Singleton<StrategyOrderPendingManager<Kind>>,
                                    public StrategyOrderListManager<Kind, true> {
    VELMOR_CLASS_ID(StrategyOrderPendingManager, OS::Object)
    using Base = StrategyOrderListManager<Kind, true>;

public:
    using List = typename Base::List;

    StrategyOrderPendingManager() : Base("1") {}

    // The trader's cancel of the order with that id text: marks the first such order as
    // being cancelled and sends one cancel. Answers whether a cancel was sent: not for an id
    // the list does not hold, nor for an order whose cancel is already on its way.
    bool cancelOrder(const std::wstring& idText, const std::string& coin, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        if (!account) return false;
        auto list = Base::getOrders(coin, account);
        int index = -1;
        for (int i = 0; i < list->size(); ++i)
            if (list->get(i)->idText() == idText) {
                index = i;
                break;
            }
        if (index < 0) return false;
        auto order = list->get(index);
        if (!mayCancel(order->cancelState)) return false;
        if (!this->tasks_ || !this->tasks_->cancel) return false;
        const auto& factory = this->tasks_->cancel;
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

    // The cancel task's outcome for the order id: success removes the order, a refusal marks
    // it failed (and cancellable again).
    void onCancelResult(const std::string& coin, const std::string& orderId, bool success,
                        const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        int index = -1;
        auto list = orderTheResultConcerns(coin, orderId, account, index);
        if (!list) return;
        if (success) {
            if (Kind::cancelRules.markCancelledBeforeRemoval) list->get(index)->cancelState = kCancelCancelled;
            removeOrder(coin, orderId, account);
        } else {
            markCancelState(*list, index, kCancelFailed);
        }
    }

    // A cancel whose answer did not say how it went: the order may be cancelled or still
    // open, and says so (cancellable again by the trader) until the reloaded list tells.
    void onCancelOutcomeUnknown(const std::string& coin, const std::string& orderId,
                                const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        int index = -1;
        if (auto list = orderTheResultConcerns(coin, orderId, account, index))
            markCancelState(*list, index, kCancelUnknown);
    }

    // Removes the first order with that id and announces it on the map.
    void removeOrder(const std::string& coin, const std::string& orderId, const std::shared_ptr<Account>& account) {
        VELMOR_DCHECK_UI_THREAD();
        auto list = Base::storedList(coin, account);
        if (!list) return;
        const int index = list->indexOfId(orderId);
        if (index < 0) return;
        list->removeAt(index);
        Base::fireReplaced(coin, account);
    }

private:
    // The stored list holding the order a cancel's result names, with its index; null when
    // there is none, or when the kind's rules leave an order that is not cancelling alone.
    std::shared_ptr<List> orderTheResultConcerns(const std::string& coin, const std::string& orderId,
                                                 const std::shared_ptr<Account>& account, int& index) {
        auto list = Base::storedList(coin, account);
        index = list ? list->indexOfId(orderId) : -1;
        if (index < 0) return nullptr;
        if (Kind::cancelRules.resultOnlyWhileCancelling && list->get(index)->cancelState != kCancelRunning)
            return nullptr;
        return list;
    }

    static void markCancelState(List& list, int index, int state) {
        list.get(index)->cancelState = state;
        list.replaced.notify(&list, index);
    }

    static void restoreState(List& list, const typename List::Element& order, int state) {
        if (order->cancelState != kCancelRunning) return;
        order->cancelState = state;
        const int index = list.indexOf(order);
        if (index >= 0) list.replaced.notify(&list, index);
    }
};
template <typename Kind>
const int StrategyOrderPendingManager<Kind>::classId = OS::allocateClassId();

}  // namespace NData
}  // namespace Velmor

