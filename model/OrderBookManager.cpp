/*
 * Keeps order books alive by use count and ties each count to a channel subscription. Taking a
 * book finds or creates it under a key built from the coin's symbol and the level, and the step
 * from zero to one user subscribes that key; the step back to zero unsubscribes it but leaves the
 * book listed. Counting works without attached channels, and attaching them later subscribes the
 * books then in use. Snapshot notices travel the other way, from book key back to coin key.
 */
#include "model/OrderBookManager.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/MarketChannels.h"
#include "model/OrderBookList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

const char* const DEPTH_MERGE_LEVELS[9] = {"Dot001", "Dot01", "Dot1", "Dot2", "1",
                                           "0usd",   "1usd",  "0cny", "1cny"};

OrderBookManager::OrderBookManager(CoinList& coins, OrderBookList& books)
    : coins_(coins), books_(books) {
    coinRemoved_ = coins_.removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinRemoved(index); });
}

OrderBookManager* OrderBookManager::createInstance() {
    return new OrderBookManager(*CoinList::getInstance(), *OrderBookList::getInstance());
}

std::string OrderBookManager::makeBookKey(const std::string& coinKey,
                                          const std::string& level) const {
    return coins_.get(coinKey)->symbol + ".orderBook_" + level;
}

std::string OrderBookManager::makeNotifyKey(const std::string& bookKey) const {
    // The symbol is the key's first two parts. Book keys are plain ("com.BTC.orderBook_Dot01"),
    // and this runs for every depth update: their symbol is cut out directly; a key with
    // empty parts goes through NamePath, which skips them (or throws for too few parts).
    const size_t first = bookKey.find('.');
    // For "com.BTC.orderBook_Dot01" first is 3 and second is 7, so the symbol is the first 7
    // characters, "com.BTC". Without a second dot, second is npos and the whole key is taken as
    // the symbol.
    const size_t second = first == std::string::npos ? first : bookKey.find('.', first + 1);
    std::string coinKey;
    if (first != 0 && first != std::string::npos && second != first + 1 && first + 1 < bookKey.size())
        coinKey = coins_.getKeyBySymbol(bookKey.substr(0, second));
    else
        coinKey = coins_.getKeyBySymbol(NamePath(bookKey).getPrefix(1));
    // Returned before the suffix is added, so that notifyChanged can tell a missing coin by the
    // empty string.
    if (coinKey.empty()) return coinKey;
    coinKey += ".orderBook";
    return coinKey;
}

std::shared_ptr<OrderBook> OrderBookManager::acquire(const std::string& coinKey,
                                                     const std::string& level) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = makeBookKey(coinKey, level);
    std::shared_ptr<OrderBook> book = books_.find(key);
    // The owner is recorded even when no book exists, since the channel may still hold a stream
    // under the key. This comes before the subscription below, so a first user never subscribes
    // onto the previous contract's stream.
    if (owners_.take(key, coinKey)) book = startOver(key, std::move(book));
    if (!book) {
        book = std::make_shared<OrderBook>(key, &coins_);
        books_.add(book);
    }
    if (++book->userCount == 1) {
        if (channels_) channels_->subscribe(key);
    }
    return book;
}

std::shared_ptr<OrderBook> OrderBookManager::startOver(const std::string& key, std::shared_ptr<OrderBook> book) {
    if (channels_) channels_->forgetStream(key);
    if (!book) return book;
    if (book->userCount == 0) {
        books_.removeByName(key);
        return nullptr;
    }
    // Users already hold this object, so it is emptied in place rather than replaced, and the
    // listeners are told so that they read the empty snapshot.
    book->publishShared(std::make_shared<OrderBookItemList>());
    notifyChanged(key);
    return book;
}

void OrderBookManager::release(const std::string& coinKey, const std::string& level) {
    VELMOR_DCHECK_UI_THREAD();
    // A view may let go of a book after its contract expired; its books were dropped and
    // unsubscribed with the coin, so there is nothing left to release.
    if (!coins_.contains(coinKey)) return;
    // makeBookKey throws for a coin the list lacks, which the check above rules out.
    releaseBook(makeBookKey(coinKey, level));
}

void OrderBookManager::releaseBook(const std::string& bookKey) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<OrderBook> book = books_.find(bookKey);
    // A surplus release stops here, so the count can't go negative and the next acquire still sees
    // the step to one.
    if (!book || book->userCount <= 0) return;
    if (--book->userCount == 0) {
        unsubscribeBook(bookKey);
        book->getRing().clearOlder();
    }
}

std::shared_ptr<OrderBook> OrderBookManager::getOrderBook(const std::string& coinKey,
                                                          const std::string& level) {
    return books_.find(makeBookKey(coinKey, level));
}

void OrderBookManager::notifyChanged(const std::string& bookKey) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = makeNotifyKey(bookKey);
    if (!key.empty()) listeners.notify(key);
}

void OrderBookManager::unsubscribeBook(const std::string& bookKey) {
    VELMOR_DCHECK_UI_THREAD();
    if (channels_) channels_->unsubscribe(bookKey);
}

void OrderBookManager::attachChannels(MarketChannels& channels) {
    VELMOR_DCHECK_UI_THREAD();
    channels_ = &channels;
    for (int i = 0; i < books_.size(); ++i) {
        const std::shared_ptr<OrderBook> book = books_.get(i);
        if (book->userCount > 0) channels_->subscribe(book->getName());
    }
}

void OrderBookManager::detachChannels() {
    VELMOR_DCHECK_UI_THREAD();
    channels_ = nullptr;
}

void OrderBookManager::onCoinRemoved(int index) {
    if (index < 0 || index >= coins_.size()) return;
    // The coin must still be in the list at this index during the callback: both this lookup and
    // makeBookKey below need it.
    const std::string coinKey = coins_.get(index)->getKey();
    for (const char* level : DEPTH_MERGE_LEVELS) {
        const std::string key = makeBookKey(coinKey, level);
        if (!books_.contains(key)) continue;
        unsubscribeBook(key);
        // Dropped whatever its user count; a holder keeps its pointer, and its later releaseBook
        // finds no book under the key unless a new one was made.
        books_.removeByName(key);
    }
}

}  // namespace NData
}  // namespace Velmor
