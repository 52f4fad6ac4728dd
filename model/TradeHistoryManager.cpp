/*
 * Counts the users of each coin's trade history and turns the count's steps between 0 and 1 into
 * channel subscriptions. The count lives on the history and keeps moving while no channels are
 * attached, so attachChannels can catch up later. Coin keys lead to history keys through the
 * coin's symbol, and notifyChanged goes the opposite way.
 */
#include "model/TradeHistoryManager.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/MarketChannels.h"
#include "model/TradeHistoryList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

TradeHistoryManager::TradeHistoryManager(CoinList& coins, TradeHistoryList& histories)
    : coins_(coins), histories_(histories) {
    coinRemoved_ = coins_.removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinRemoved(index); });
}

TradeHistoryManager* TradeHistoryManager::createInstance() {
    return new TradeHistoryManager(*CoinList::getInstance(), *TradeHistoryList::getInstance());
}

std::string TradeHistoryManager::makeHistoryKey(const std::string& coinKey) const {
    return coins_.get(coinKey)->symbol + ".tradeHistory";
}

std::shared_ptr<TradeHistory> TradeHistoryManager::acquire(const std::string& coinKey) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string key = makeHistoryKey(coinKey);
    std::shared_ptr<TradeHistory> history = histories_.find(key);
    // May come back empty when the old history had no users; the block below then makes a new one.
    if (owners_.take(key, coinKey)) history = startOver(key, std::move(history));
    if (!history) {
        history = std::make_shared<TradeHistory>(key);
        histories_.add(history);
    }
    if (++history->userCount == 1) {
        if (channels_) channels_->subscribe(key);
    }
    return history;
}

std::shared_ptr<TradeHistory> TradeHistoryManager::startOver(const std::string& key,
                                                            std::shared_ptr<TradeHistory> history) {
    // Comes first and even without a history: the channel's own list would otherwise bring the old
    // rows back with its next snapshot.
    if (channels_) channels_->forgetStream(key);
    if (!history) return history;
    if (history->userCount == 0) {
        histories_.removeByName(key);
        return nullptr;
    }
    // Users hold this very object, so it cannot be replaced; an empty snapshot clears what they
    // see.
    history->publishSnapshot(TradeHistoryItemList());
    notifyChanged(key);
    return history;
}

void TradeHistoryManager::release(const std::string& coinKey) {
    VELMOR_DCHECK_UI_THREAD();
    // Tested first because makeHistoryKey throws for a coin that is gone.
    if (!coins_.contains(coinKey)) return;
    releaseHistory(makeHistoryKey(coinKey));
}

void TradeHistoryManager::releaseHistory(const std::string& historyKey) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<TradeHistory> history = histories_.find(historyKey);
    // Keeps a surplus release from taking the count below zero.
    if (!history || history->userCount <= 0) return;
    if (--history->userCount == 0) {
        if (channels_) channels_->unsubscribe(historyKey);
        history->getRing().clearOlder();
    }
}

std::shared_ptr<TradeHistory> TradeHistoryManager::getTradeHistory(const std::string& coinKey) {
    return histories_.find(makeHistoryKey(coinKey));
}

void TradeHistoryManager::notifyChanged(const std::string& historyKey) {
    VELMOR_DCHECK_UI_THREAD();
    NamePath path(historyKey);
    const std::string coinKey = coins_.getKeyBySymbol(path.getPrefix(1));
    if (!coinKey.empty()) listeners.notify(coinKey + ".tradeHistory");
}

void TradeHistoryManager::unsubscribeHistory(const std::string& coinKey) {
    VELMOR_DCHECK_UI_THREAD();
    // Leaves the user count alone, so a later attachChannels subscribes a history still in use
    // again.
    if (channels_) channels_->unsubscribe(makeHistoryKey(coinKey));
}

void TradeHistoryManager::attachChannels(MarketChannels& channels) {
    VELMOR_DCHECK_UI_THREAD();
    channels_ = &channels;
    for (int i = 0; i < histories_.size(); ++i) {
        const std::shared_ptr<TradeHistory> history = histories_.get(i);
        // Histories stay in the list after their last release, so those without users are passed
        // over.
        if (history->userCount > 0) channels_->subscribe(history->getName());
    }
}

void TradeHistoryManager::detachChannels() {
    VELMOR_DCHECK_UI_THREAD();
    channels_ = nullptr;
}

void TradeHistoryManager::onCoinRemoved(int index) {
    if (index < 0 || index >= coins_.size()) return;
    // Relies on the removal being announced while the coin is still at this index. The history
    // goes even with users left; their later release finds nothing and returns.
    const std::string key = makeHistoryKey(coins_.get(index)->getKey());
    if (!histories_.contains(key)) return;
    if (channels_) channels_->unsubscribe(key);
    histories_.removeByName(key);
}

}  // namespace NData
}  // namespace Velmor
