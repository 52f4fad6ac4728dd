#pragma once
// Trade histories exist while somebody looks at them: the manager makes a coin's history
// on demand, counts its users, subscribes the coin's trade channel for the first user and
// unsubscribes it after the last, tells its listeners after each new snapshot, and drops a
// history when its coin leaves the coin list. A contract's history is named by its period: when
// another contract takes a history that was last taken for the contract before it under that
// period (a delivery moved them on), what the history and its channel hold of the one before is
// dropped first.
//
// Threading: every operation, user count and listener call on the UI thread.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Coin.h"
#include "model/PeriodKeyOwners.h"
#include "model/TradeHistory.h"

namespace Velmor {
namespace NData {

class CoinList;
class MarketChannels;
class TradeHistoryList;

class TradeHistoryManager : public OS::Object, public OS::Singleton<TradeHistoryManager> {
public:
    using Listeners = OS::ListenerList<void(const std::string&)>;

    TradeHistoryManager(CoinList& coins, TradeHistoryList& histories);
    static TradeHistoryManager* createInstance();

    // The coin's history exists and counts one more user; the first subscribes the
    // channel. Returns the history. A coin key the coin list does not hold throws
    // OS::Exception.
    std::shared_ptr<TradeHistory> acquire(const std::string& coinKey);
    // One user less; the last unsubscribes and frees all but the newest snapshot. A coin
    // that has left the coin list has no history left: nothing happens.
    void release(const std::string& coinKey);
    // One user less of the history of that key, as release does: for a user that holds a
    // contract's history under the key it had when acquired, since the key names the
    // contract's period, which moves on at a delivery. An unknown key changes nothing.
    void releaseHistory(const std::string& historyKey);
    // The history, or empty; unknown coin keys throw OS::Exception.
    std::shared_ptr<TradeHistory> getTradeHistory(const std::string& coinKey);
    // After a snapshot was published under that history key: tells the listeners the coin
    // key followed by ".tradeHistory" (nobody when the coin is gone).
    void notifyChanged(const std::string& historyKey);

    // The coin's symbol + ".tradeHistory"; unknown coin keys throw OS::Exception.
    std::string makeHistoryKey(const std::string& coinKey) const;
    void unsubscribeHistory(const std::string& coinKey);

    // The site connections that carry the channels, given by the program's push wiring
    // (not owned; it stays until detachChannels). Channels already in use are subscribed
    // on it at once, so a history user that came first is not left without data.
    void attachChannels(MarketChannels& channels);
    void detachChannels();

    Listeners listeners;

private:
    void onCoinRemoved(int index);
    // Drops another contract's trades held under the key: the channel's stream and, for a
    // history nobody uses, the history itself (empty is returned: a new one is made); one
    // still in use is emptied.
    std::shared_ptr<TradeHistory> startOver(const std::string& key, std::shared_ptr<TradeHistory> history);

    CoinList& coins_;
    TradeHistoryList& histories_;
    // The coin list's removals; harmless when the list goes first at exit.
    OS::Subscription coinRemoved_;
    MarketChannels* channels_ = nullptr;
    PeriodKeyOwners owners_;
};

}  // namespace NData
}  // namespace Velmor
