/*
 * Spreads one pushed index over the futures contracts of its currency, walking the whole coin list
 * and skipping spot coins, the other currency and coins without an entry.
 */
#include "futures/FuturesIndicesList.h"

namespace Velmor {
namespace NData {

void FuturesIndicesList::update(bool isBtc, double value) {
    VELMOR_DCHECK_UI_THREAD();
    CoinList& coins = *CoinList::getInstance();
    for (int i = 0; i < coins.size(); ++i) {
        const std::shared_ptr<Coin> coin = coins.get(i);
        if (coin->kind != COIN_FUTURES || coin->isBtc() != isBtc) continue;
        if (const std::shared_ptr<FuturesIndices> entry = entryOf(coin->getKey())) entry->setValue(value, isBtc);
    }
}

}  // namespace NData
}  // namespace Velmor
