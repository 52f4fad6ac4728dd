#pragma once
// One ticker per coin of the coin list, named by the coin key, following the list as
// contracts appear and expire. Pushed tickers are decoded on a push thread and brought in
// here on the UI thread; everything that shows prices listens to the replaced list and
// reads tickers by coin key.
//
// Threading: UI thread only (creation, coin callbacks, deliveries, notifications).

#include <memory>
#include <string>

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/Coin.h"
#include "model/Ticker.h"

namespace Velmor {
namespace NData {

class CoinList;

class TickerList : public Util::NamedObjectList<Ticker>, public OS::Singleton<TickerList> {
public:
    // A ticker per coin of the list; follows the list's additions and removals.
    explicit TickerList(CoinList& coins);
    static TickerList* createInstance();

    void onCoinAdded(Util::List<std::shared_ptr<Coin>>* list, const int& index);
    void onCoinRemoved(Util::List<std::shared_ptr<Coin>>* list, const int& index);

    // Push deliveries, on the UI thread. A spot ticker decoded under its coin key replaces
    // the element of that key; a futures ticker's values go into the element of the coin
    // whose symbol the channel names (the same object, set again at its index). Names and
    // symbols the list does not hold are ignored.
    void applySpotTicker(const std::shared_ptr<Ticker>& decoded);
    void applyFuturesTicker(const std::string& channelSymbol, const Ticker& decoded);

private:
    std::shared_ptr<Ticker> makeTicker(const Coin& coin) const;

    CoinList& coins_;
    // The coin list's additions and removals; harmless when the list goes first at exit.
    OS::Subscription coinAdded_;
    OS::Subscription coinRemoved_;
};

}  // namespace NData
}  // namespace Velmor
