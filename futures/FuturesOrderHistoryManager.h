#pragma once
// Keeps the finished futures orders of every account and coin ("BTC", "LTC") in
// Account2FuturesOrderHistoryList: starts their load, takes its result, and puts pushed
// finished orders at the front of a loaded list.
//
// The load task belongs to the task layer, later in the build: the composition root hands
// its factory over (attach); without one nothing is loaded.
//
// Threading: UI thread only.

#include "rest/requests/FuturesDetailItem.h"
#include <functional>
#include <memory>
#include <string>

#include "core/Object.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "futures/FuturesOrderList.h"
#include "futures/FuturesOrderTaskFactories.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

// The stored list of a per-account order map under `key`, made empty and put there when
// missing (the map's `added` hears it).
template <typename Map, typename List>
std::shared_ptr<List> storedList(Map& map, const std::string& key) {
    if (map.containsKey(key)) return map.get(key);
    auto list = std::make_shared<List>();
    map.put(key, list);
    return list;
}

// Queues the task the factory makes for (coin, account) when the account is logged in.
void startListTask(const FuturesListTaskFactory& factory, const std::string& coin,
                   const std::shared_ptr<Account>& account);

// The account of a pushed account key, or null when the account list no longer holds it
// (a push that arrives after a logout): such pushes are dropped.
std::shared_ptr<Account> pushedAccount(const std::string& accountKey);

class FuturesOrderHistoryManager : public OS::Object,
                                   public OS::Singleton<FuturesOrderHistoryManager>,
                                   public FuturesOrderTaskUser {
    VELMOR_CLASS_ID(FuturesOrderHistoryManager, OS::Object)
public:
    // The stored list of (account, coin), made when missing; loads it again for a
    // logged-in account.
    std::shared_ptr<FuturesOrderList> request(const std::string& coin, const std::shared_ptr<Account>& account);
    // Every stored order is replaced by the loaded ones; the map's `replaced` hears the key.
    void onOrdersLoaded(const std::string& coin, const std::shared_ptr<FuturesOrderList>& loaded,
                        const std::shared_ptr<Account>& account);
    // The exchange refused the load: the stored list is emptied.
    void clearOrders(const std::string& coin, const std::shared_ptr<Account>& account);

    // A finished order pushed for the account: at the front of its loaded list; a list
    // never requested is made and loaded instead.
    void onOrderPushed(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order);
    bool containsOrder(const std::string& accountKey, bool isBtc, const std::string& orderId);

    // The deals of the order the detail window shows (one list for the program): each loaded
    // detail reply empties and refills it, and the list's own notifications tell the window.
    const std::shared_ptr<API::FuturesDetailList>& getDetails() const { return details_; }
    void onDetailsLoaded(const API::FuturesDetailList& deals);

private:
    std::shared_ptr<API::FuturesDetailList> details_ = std::make_shared<API::FuturesDetailList>();
};

}  // namespace NData
}  // namespace Velmor
