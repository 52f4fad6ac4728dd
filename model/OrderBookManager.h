#pragma once
// Order books exist only while somebody looks at them. The manager makes a book on demand
// for a coin and a merge level, counts its users, has the site connection subscribe the
// book's channel for the first user and unsubscribe it after the last, tells its listeners
// when a coin's book has a new snapshot, and drops a coin's books when the coin leaves the
// coin list. A contract's books are named by its period: when another contract takes a book
// that was last taken for the contract before it under that period (a delivery moved them on),
// what the book and its channel hold of the one before is dropped first.
//
// Merge levels (the word that ends a book key) and the price step each stands for:
//   "Dot001" com.LTC 0.001 | "Dot01" every spot coin 0.01 | "Dot1" cn.BTC, cn.LTC 0.1 |
//   "Dot2" com.BTC 0.2 | "1" cn.BTC 1 | contracts: "0usd" own step in USD (BTC 0.01,
//   LTC 0.001), "1usd" merged in USD (BTC 0.2, LTC 0.01), "0cny" own step in CNY (BTC 0.1,
//   LTC 0.01), "1cny" merged in CNY (BTC 1, LTC 0.1).
//
// Threading: every operation, every user count and every listener call on the UI thread.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Coin.h"
#include "model/OrderBook.h"
#include "model/PeriodKeyOwners.h"

namespace Velmor {
namespace NData {

class CoinList;
class MarketChannels;
class OrderBookList;

// The nine level words, in the order a removed coin's books are dropped.
extern const char* const DEPTH_MERGE_LEVELS[9];

class OrderBookManager : public OS::Object, public OS::Singleton<OrderBookManager> {
public:
    using Listeners = OS::ListenerList<void(const std::string&)>;

    // Works on the given lists; registers itself with the coin list's removals.
    OrderBookManager(CoinList& coins, OrderBookList& books);
    static OrderBookManager* createInstance();

    // The book of the coin at the level exists and counts one more user; the first user
    // subscribes its channel. Returns the book (callers that hold it later may ignore it and
    // ask getOrderBook). A coin key the coin list does not hold throws OS::Exception.
    std::shared_ptr<OrderBook> acquire(const std::string& coinKey, const std::string& level);
    // One user less; the last one unsubscribes the channel and frees all but the newest
    // snapshot. A coin that has left the coin list has no books left: nothing happens.
    void release(const std::string& coinKey, const std::string& level);
    // One user less of the book of that key, as release does: for a user that holds a
    // contract's book under the key it had when acquired, since the key names the contract's
    // period, which moves on at a delivery. A key the list does not hold changes nothing.
    void releaseBook(const std::string& bookKey);
    // The book, or empty; counts nothing. Unknown coin keys throw OS::Exception.
    std::shared_ptr<OrderBook> getOrderBook(const std::string& coinKey, const std::string& level);
    // After a snapshot was published into the book of that key: tells the listeners the
    // coin key followed by ".orderBook" (nobody when the coin is gone).
    void notifyChanged(const std::string& bookKey);

    // The coin's symbol + ".orderBook_" + level; unknown coin keys throw OS::Exception.
    std::string makeBookKey(const std::string& coinKey, const std::string& level) const;
    // Coin key + ".orderBook" of a book key, "" when its symbol names no coin; a key of
    // fewer than two parts throws std::out_of_range.
    std::string makeNotifyKey(const std::string& bookKey) const;
    void unsubscribeBook(const std::string& bookKey);

    // The site connections that carry the channels, given by the program's push wiring
    // (not owned; it stays until detachChannels). Channels already in use are subscribed
    // on it at once, so a book user that came first is not left without data.
    void attachChannels(MarketChannels& channels);
    void detachChannels();

    Listeners listeners;

private:
    void onCoinRemoved(int index);
    // Drops another contract's depth held under the key: the channel's stream and, for a book
    // nobody uses, the book itself (empty is returned: a new one is made); one still in use
    // is emptied.
    std::shared_ptr<OrderBook> startOver(const std::string& key, std::shared_ptr<OrderBook> book);

    CoinList& coins_;
    OrderBookList& books_;
    // The coin list's removals; harmless when the list goes first at exit.
    OS::Subscription coinRemoved_;
    MarketChannels* channels_ = nullptr;
    PeriodKeyOwners owners_;
};

}  // namespace NData
}  // namespace Velmor
