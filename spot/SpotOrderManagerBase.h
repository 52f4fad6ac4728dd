#pragma once
// Base of the two managers of plain (limit and market) spot orders: the open orders
// (SpotOrderPendingManager) and the finished ones (SpotOrderHistoryManager). Each keeps one
// SpotOrderList per account and coin in its map, keyed by futuresAccountKey(account, coin),
// made empty on first request and never replaced by another object.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Object.h"
#include "model/Account.h"
#include "model/AccountKeys.h"
#include "rest/requests/SpotOrder.h"
#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace NData {

class SpotOrderManagerBase : public OS::Object {
    VELMOR_CLASS_ID(SpotOrderManagerBase, OS::Object)
public:
    // The stored list of (account, coin), made when missing (map's `added`), and a load of
    // one page of 50 orders. Null for a null account.
    virtual std::shared_ptr<SpotOrderList> requestOrders(const std::shared_ptr<Account>& account,
                                                         const std::string& coin) = 0;
    // The list task's answer for symbol 1 (BTC) or other (LTC): the page, or null after a
    // refusal.
    virtual void onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                                const std::shared_ptr<SpotOrderList>& loaded) = 0;
    // The load got no answer: the list keeps its content, marked stale.
    virtual void onOrdersUnavailable(const std::shared_ptr<Account>& account, int symbol);

    // "BTC" for symbol 1, "LTC" for any other.
    static std::string coinOfSymbol(int symbol) { return symbol == 1 ? "BTC" : "LTC"; }

    // Hands the manager the hooks its tasks report through (each task keeps them while it
    // runs); without them a task's result reaches nobody.
    void attach(std::shared_ptr<const TASK::SpotOrderTaskHooks> hooks) { hooks_ = std::move(hooks); }
    void detach() { hooks_.reset(); }

protected:
    // The map's list of the key, or null.
    virtual std::shared_ptr<SpotOrderList> storedList(const std::string& key) const = 0;
    // Notifies the map's `replaced` for the key.
    virtual void announce(const std::string& key) = 0;
    // Gets or makes the list of the key in the map.
    virtual std::shared_ptr<SpotOrderList> listOf(const std::string& key) = 0;
    // Starts the plain list task with status 0 or 2. False when it was not started (a load
    // of the same page is on its way, or there is no task manager).
    bool startLoad(const std::shared_ptr<Account>& account, const std::string& coin, int status);

    // requestOrders on a manager's map: the list, then a load with that status unless the
    // account must be logged in and is not.
    template <typename Map>
    std::shared_ptr<SpotOrderList> requestIn(const std::shared_ptr<Account>& account, const std::string& coin,
                                                    int status, bool needsLogin) {
        if (!account) return nullptr;
        auto list = listIn<Map>(futuresAccountKey(account, coin));
        if (!needsLogin || account->isLoggedIn()) startLoad(account, coin, status);
        return list;
    }

    // The three map operations above on a manager's map type (null map: at exit).
    template <typename Map>
    static std::shared_ptr<SpotOrderList> storedIn(const std::string& key) {
        auto* map = Map::getInstance();
        return map && map->containsKey(key) ? map->get(key) : nullptr;
    }
    template <typename Map>
    static void announceIn(const std::string& key) {
        if (auto* map = Map::getInstance()) map->replaced.notify(map, key);
    }
    template <typename Map>
    static std::shared_ptr<SpotOrderList> listIn(const std::string& key) {
        auto* map = Map::getInstance();
        if (!map) return std::make_shared<SpotOrderList>();
        if (map->containsKey(key)) return map->get(key);
        auto list = std::make_shared<SpotOrderList>();
        map->put(key, list);
        return list;
    }

    std::shared_ptr<const TASK::SpotOrderTaskHooks> hooks_;
};

}  // namespace NData
}  // namespace Velmor
