#pragma once
// The estimated delivery price of every coin of the coin list: a pushed price of a currency
// goes to its this-week contract only.
//
// Threading: UI thread only.

#include "core/Singleton.h"
#include "futures/FuturesEstimatedPrice.h"
#include "futures/FuturesPriceList.h"

namespace Velmor {
namespace NData {

class FuturesEstimatedPriceList : public FuturesPriceList<FuturesEstimatedPrice>,
                                  public OS::Singleton<FuturesEstimatedPriceList> {
public:
    explicit FuturesEstimatedPriceList(CoinList& coins) : FuturesPriceList<FuturesEstimatedPrice>(coins) {}
    static FuturesEstimatedPriceList* createInstance() {
        return new FuturesEstimatedPriceList(*CoinList::getInstance());
    }
    // Makes the list (at start-up, after the index list).
    static void init() { getInstance(); }

    // The value and text of the currency's first this-week contract; no listener is told.
    void update(bool isBtc, double value);
};

}  // namespace NData
}  // namespace Velmor
