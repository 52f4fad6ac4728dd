/*
 * Holds one coin's trade history, borrowed from the shared manager, and exchanges it when the coin
 * list replaces the coin and the history key has changed. Acquire stores the key it used, and
 * release gives back that stored key, because the manager may by then make a different one for the
 * same coin. Status follows whether the history has had a first write.
 */
#include "chart/TradeHistoryDataSource.h"

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/MarketFeeds.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(TradeHistoryDataSource);

TradeHistoryDataSource::TradeHistoryDataSource(const std::string& seriesKey) : CDataSource(seriesKey) {
    coinKey = getPrefix(1);
    acquire();
    if (NData::CoinList* coins = NData::CoinList::peekInstance())
        coinReplaced = coins->replaced.subscribe(
            [this](Util::List<std::shared_ptr<NData::Coin>>*, const int& index) { onCoinReplaced(index); });
}

TradeHistoryDataSource::~TradeHistoryDataSource() {
    // Unsubscribes first, so no replacement can acquire a history again during destruction.
    coinReplaced.reset();
    release();
}

void TradeHistoryDataSource::acquire() {
    NData::TradeHistoryManager* histories = NData::TradeHistoryManager::getInstance();
    if (!histories) throw OS::Exception();
    history = histories->acquire(coinKey);
    historyKey = histories->makeHistoryKey(coinKey);
    setStatus(hasSnapshot() ? 1 : 0);
}

void TradeHistoryDataSource::release() {
    NData::TradeHistoryManager* histories = NData::TradeHistoryManager::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    // A contract that left the coin list took its history with it.
    if (histories && coins && coins->contains(coinKey)) histories->releaseHistory(historyKey);
    history.reset();
}

void TradeHistoryDataSource::onCoinReplaced(int index) {
    NData::CoinList* coins = NData::CoinList::peekInstance();
    NData::TradeHistoryManager* histories = NData::TradeHistoryManager::peekInstance();
    if (!coins || !histories || index < 0 || index >= coins->size() || coins->get(index)->getKey() != coinKey) return;
    // An equal key means the held history still fits, so it is kept.
    if (histories->makeHistoryKey(coinKey) == historyKey) return;
    // Must come before acquire, which overwrites the key that release needs.
    release();
    acquire();
}

bool TradeHistoryDataSource::hasSnapshot() const { return history && history->getRing().getWriteCount() > 0; }

bool TradeHistoryDataSource::isFeedFailing() const {
    return levels() >= 1 && NData::MarketFeeds::instance().isSiteFailing(getPart(0));
}

int TradeHistoryDataSource::getSize() const { return hasSnapshot() ? 1 : 0; }

bool TradeHistoryDataSource::refresh(bool) {
    // Nothing is loaded here; the status is only brought up to date with the history.
    setStatus(hasSnapshot() ? 1 : 0);
    return getStatus() != 0;
}

}  // namespace Chart
}  // namespace Velmor
