/*
 * Finds the first this-week futures contract of the given currency in the coin list and stores the
 * pushed price in its entry.
 */
#include "futures/FuturesEstimatedPriceList.h"

namespace Velmor {
namespace NData {

void FuturesEstimatedPriceList::update(bool isBtc, double value) {
    VELMOR_DCHECK_UI_THREAD();
    CoinList& coins = *CoinList::getInstance();
    for (int i = 0; i < coins.size(); ++i) {
        const std::shared_ptr<Coin> coin = coins.get(i);
        if (coin->kind != COIN_FUTURES || coin->isBtc() != isBtc) continue;
        if (coin->symbol.find("ThisWeek") == std::string::npos) continue;
        if (const std::shared_ptr<FuturesEstimatedPrice> entry = entryOf(coin->getKey())) entry->setValue(value, isBtc);
        // Ends the search at the first match, even when that coin has no entry.
        return;
    }
}

}  // namespace NData
}  // namespace Velmor
