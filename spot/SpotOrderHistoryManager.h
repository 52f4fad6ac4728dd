#pragma once
// The finished plain spot orders of every account and coin (Account2SpotOrderHistoryList).
// Every answered reload empties the list and refills it with the page. An order the
// exchange reports finished (filled or cancelled) reloads the list of its account and coin,
// once it has been asked for, so a list on screen takes the order in at once.
//
// Threading: UI thread only.

#include <set>
#include <string>

#include "core/Handler.h"
#include "core/Singleton.h"
#include "spot/SpotOrderManagerBase.h"

namespace Velmor {
namespace NData {

class SpotOrderHistoryManager : public SpotOrderManagerBase, public OS::Singleton<SpotOrderHistoryManager> {
    VELMOR_CLASS_ID(SpotOrderHistoryManager, SpotOrderManagerBase)
public:
    // Loads whether or not the account is logged in (the exchange answers a missing
    // session with its expiry code, which logs the account out).
    std::shared_ptr<SpotOrderList> requestOrders(const std::shared_ptr<Account>& account,
                                                 const std::string& coin) override;
    void onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                        const std::shared_ptr<SpotOrderList>& loaded) override;
    void onOrdersUnavailable(const std::shared_ptr<Account>& account, int symbol) override;
    // An order of (account, coin) is no longer open: the stored list, if any, is loaded
    // again. While a load of it is on its way (its page may predate the order's end),
    // another follows when that one is answered or gets no answer.
    void onOrderFinished(const std::shared_ptr<Account>& account, const std::string& coin);

protected:
    std::shared_ptr<SpotOrderList> storedList(const std::string& key) const override;
    void announce(const std::string& key) override;
    std::shared_ptr<SpotOrderList> listOf(const std::string& key) override;

private:
    // The load that waits for the one of (account, symbol) that just ended, if any.
    void startWaitingReload(const std::shared_ptr<Account>& account, int symbol);

    // Keys whose list is loaded again when the load on its way ends.
    std::set<std::string> reloadWhenAnswered_;
    // Starts those loads on a later turn: the answer comes while its task still runs, which
    // would count a new load as its duplicate.
    OS::Handler handler_;
};

}  // namespace NData
}  // namespace Velmor
