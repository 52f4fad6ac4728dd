#pragma once
// The user's price alerts, sorted by threshold (highest first; among equal thresholds the
// one added later first), keyed by the decimal text of their id. The list watches the
// tickers: whenever a coin's ticker is replaced, every active alert of that coin is
// compared with the new last price and those whose condition holds become triggered
// (status 2), each announced through the replaced listeners. An alert goes off once and
// is not looked at again until it is made active again.
//
// Threading: UI thread only (ticker notices, windows and tasks all run there).

#include <memory>

#include "core/ArrayList.h"
#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/Ticker.h"
#include "store/RawPriceAlert.h"

namespace Velmor {
namespace NData {

class CoinList;
class TickerList;

class RawPriceAlertList : public Util::NamedObjectList<RawPriceAlert>,
                          public OS::Singleton<RawPriceAlertList> {
public:
    using Rows = Util::ArrayList<std::shared_ptr<RawPriceAlert>>;

    // Watches the tickers of the list and looks coins up in the coin list.
    RawPriceAlertList(TickerList& tickers, CoinList& coins);
    // The product's list on the ticker and coin singletons.
    static RawPriceAlertList* createInstance();

    // Inserts at findInsertIndex; an id already present throws OS::Exception.
    void add(const Element& alert) override;
    // The first index whose threshold is lower than or equal to the alert's; the size when
    // there is none.
    int findInsertIndex(const Element& alert) const;

    // Adds the rows read from myPA.db. An id met twice empties the list and gives false;
    // so does a read that failed (null rows). Sets loaded when all rows are in.
    bool loadAlerts(const std::shared_ptr<Rows>& rows);
    // The largest id, 0 for an empty list (and for one of only negative ids).
    int getMaxId() const;

    // The ticker list's replaced listener.
    void onTickerChanged(Util::List<std::shared_ptr<Ticker>>* tickers, const int& index);

    // False until loadAlerts has taken every row; the manager writes new alerts only after.
    bool loaded = false;

private:
    CoinList& coins_;
    // The ticker list's replaced list; harmless when the tickers go first at exit.
    OS::Subscription tickerListener_;
};

}  // namespace NData
}  // namespace Velmor
