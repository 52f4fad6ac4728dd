#pragma once
// The futures index of every coin of the coin list: a pushed index of a currency goes to
// all its contracts (this week, next week, quarter); spot coins keep 0.
//
// Threading: UI thread only.

#include "core/Singleton.h"
#include "futures/FuturesIndices.h"
#include "futures/FuturesPriceList.h"

namespace Velmor {
namespace NData {

class FuturesIndicesList : public FuturesPriceList<FuturesIndices>, public OS::Singleton<FuturesIndicesList> {
public:
    explicit FuturesIndicesList(CoinList& coins) : FuturesPriceList<FuturesIndices>(coins) {}
    static FuturesIndicesList* createInstance() { return new FuturesIndicesList(*CoinList::getInstance()); }
    // Makes the list (at start-up, after the ticker list).
    static void init() { getInstance(); }

    // The value and text of every contract entry of the currency; no listener is told
    // (readers take the values when they draw).
    void update(bool isBtc, double value);
};

}  // namespace NData
}  // namespace Velmor
