/*
 * Keeps one ticker for each spot or futures coin and brings decoded prices into the list. Coin
 * notices add and remove elements; the two apply methods only update elements already present.
 */
#include "model/TickerList.h"

#include "model/CoinList.h"

namespace Velmor {
namespace NData {

TickerList::TickerList(CoinList& coins) : coins_(coins) {
    for (int i = 0; i < coins_.size(); ++i)
        if (auto t = makeTicker(*coins_.get(i))) add(t);
    // Subscribed after the loop above, which covers the coins already there; the notices cover
    // later ones.
    coinAdded_ = coins_.added.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>* l, const int& i) { onCoinAdded(l, i); });
    coinRemoved_ = coins_.removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>* l, const int& i) { onCoinRemoved(l, i); });
}

TickerList* TickerList::createInstance() { return new TickerList(*CoinList::getInstance()); }

// Gives null for any other kind of coin, which the callers skip, so ticker indexes need not match
// coin indexes.
std::shared_ptr<Ticker> TickerList::makeTicker(const Coin& coin) const {
    if (coin.kind == COIN_FUTURES) return std::make_shared<FuturesTicker>(coin.getKey());
    if (coin.kind == COIN_SPOT) return std::make_shared<SpotTicker>(coin.getKey());
    return nullptr;
}

void TickerList::onCoinAdded(Util::List<std::shared_ptr<Coin>>*, const int& index) {
    if (index < 0 || index >= coins_.size()) return;
    if (auto t = makeTicker(*coins_.get(index))) add(t);
}

// The coin is looked up by its index, so this relies on the notice arriving while the coin is
// still in the list.
void TickerList::onCoinRemoved(Util::List<std::shared_ptr<Coin>>*, const int& index) {
    if (index < 0 || index >= coins_.size()) return;
    std::shared_ptr<Coin> coin = coins_.get(index);
    if ((coin->kind == COIN_SPOT || coin->kind == COIN_FUTURES) && contains(coin->getKey()))
        removeByName(coin->getKey());
}

// The element itself is swapped: a pointer taken earlier keeps the old ticker and its old prices.
void TickerList::applySpotTicker(const std::shared_ptr<Ticker>& decoded) {
    if (!decoded) return;
    std::shared_ptr<Ticker> present = find(decoded->getName());
    if (!present) return;
    set(indexOf(present), decoded);
}

// The element is found through the channel's symbol, not the decoded ticker's name. Its values
// change in place, so pointers held elsewhere see the new prices.
void TickerList::applyFuturesTicker(const std::string& channelSymbol, const Ticker& decoded) {
    const std::string key = coins_.getKeyBySymbol(channelSymbol);
    if (key.empty()) return;
    std::shared_ptr<Ticker> present = find(key);
    if (!present) return;
    present->copyValues(decoded);
    set(indexOf(present), present);
}

}  // namespace NData
}  // namespace Velmor
