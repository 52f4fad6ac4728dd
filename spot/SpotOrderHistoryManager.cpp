/*
 * Serves the finished orders: a request hands out the stored list at once and starts a load with
 * status 2, whose page later refills that same list object. When an order finishes, the list is
 * loaded again; if that load cannot start, its key waits in reloadWhenAnswered_. Both ends of a
 * load, answered or not, go through startWaitingReload, which takes the key out and posts the load
 * that was held back.
 */
#include "spot/SpotOrderHistoryManager.h"

#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderHistoryManager);

std::shared_ptr<SpotOrderList> SpotOrderHistoryManager::requestOrders(const std::shared_ptr<Account>& account,
                                                                      const std::string& coin) {
    VELMOR_DCHECK_UI_THREAD();
    return requestIn<Account2SpotOrderHistoryList>(account, coin, 2, false);
}

void SpotOrderHistoryManager::onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                                             const std::shared_ptr<SpotOrderList>& loaded) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    const std::string key = futuresAccountKey(account, coinOfSymbol(symbol));
    auto stored = storedList(key);
    if (!stored) return;
    // Read before the flag is cleared: the map is announced only on the change from stale to
    // fresh, and only after the refill, so listeners find the new content.
    const bool wasStale = stored->isStale();
    stored->setStale(false);
    stored->clear();
    // A null page, which stands for a refusal, leaves the list empty instead of showing the old
    // orders.
    if (loaded)
        for (int i = 0; i < loaded->size(); ++i) stored->add(loaded->get(i));
    if (wasStale) announce(key);
    startWaitingReload(account, symbol);
}

void SpotOrderHistoryManager::onOrdersUnavailable(const std::shared_ptr<Account>& account, int symbol) {
    VELMOR_DCHECK_UI_THREAD();
    SpotOrderManagerBase::onOrdersUnavailable(account, symbol);
    // The order that finished meanwhile is not in the list yet: its load is due all the same.
    startWaitingReload(account, symbol);
}

void SpotOrderHistoryManager::startWaitingReload(const std::shared_ptr<Account>& account, int symbol) {
    // The erase both asks for the key and takes it, so three orders finishing during one load
    // cause one further load, not three.
    if (!account || reloadWhenAnswered_.erase(futuresAccountKey(account, coinOfSymbol(symbol))) == 0) return;
    const std::weak_ptr<Account> weak = account;
    const std::string coin = coinOfSymbol(symbol);
    // The posted call holds the account weakly: it does not keep it alive, and the load is dropped
    // if the account is gone by then.
    handler_.post([this, weak, coin] {
        if (auto a = weak.lock()) startLoad(a, coin, 2);
    });
}

void SpotOrderHistoryManager::onOrderFinished(const std::shared_ptr<Account>& account, const std::string& coin) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    const std::string key = futuresAccountKey(account, coin);
    // A list nobody asked for is loaded when it is first shown.
    if (!storedList(key)) return;
    if (!startLoad(account, coin, 2)) reloadWhenAnswered_.insert(key);
}

std::shared_ptr<SpotOrderList> SpotOrderHistoryManager::storedList(const std::string& key) const {
    return storedIn<Account2SpotOrderHistoryList>(key);
}

void SpotOrderHistoryManager::announce(const std::string& key) { announceIn<Account2SpotOrderHistoryList>(key); }

std::shared_ptr<SpotOrderList> SpotOrderHistoryManager::listOf(const std::string& key) {
    return listIn<Account2SpotOrderHistoryList>(key);
}

}  // namespace NData
}  // namespace Velmor
