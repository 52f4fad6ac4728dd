#pragma once
// The depth chart's data source: the order book of one coin at one merge step. It knows the
// steps the coin offers (two, three for cn.BTC; a contract's steps follow the currency its
// prices are shown in), holds exactly one book of the coin through the order-book manager
// (which subscribes the book's push channel for its first user), switches book when another
// step or the other currency is chosen, and says whether the held book has a snapshot yet.
//
// A book is named by the coin's symbol, which for a contract names its period: when a
// delivery moves the contract on to another period, the source lets go of the book it held
// and holds that period's, whose channel carries the contract now.
//
// Registered under the depth pane's name (frame + ".order") and named by the coin key
// followed by ".orderBook". Status 1 while the held book has a snapshot, else 0; its size is
// 1 then too, so the chart draws the ladder only once there is something to draw.
//
// Snapshots are written by the push threads into the book's ring; this source only reads the
// ring's write count. The depth plotters read the newest snapshot through the book's reader.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "chart/CDataSource.h"
#include "core/ListenerList.h"

namespace Velmor {
namespace NData {
class OrderBook;
}

namespace Chart {

// One merge step: the text of its button ("0.01") and the level that ends the book key
// ("Dot01", "0usd").
class PriceGap : public OS::Object {
    VELMOR_CLASS_ID(PriceGap, OS::Object)
public:
    PriceGap(std::string value, std::string level) : value(std::move(value)), level(std::move(level)) {}
    std::string value;
    std::string level;
};

class OrderBookDataSource : public CDataSource {
    VELMOR_CLASS_ID(OrderBookDataSource, CDataSource)
public:
    // seriesKey: coin key + ".orderBook". A key of fewer than two parts throws
    // std::out_of_range; a coin without merge steps (none of the four spot coins, not a BTC
    // or LTC contract) throws OS::Exception, as does a coin the coin list does not hold.
    explicit OrderBookDataSource(const std::string& seriesKey);
    ~OrderBookDataSource() override;

    int getSize() const override;
    int getCount() const override { return getSize(); }
    // Re-reads whether the held book has a snapshot: status 1 and true, or 0 and false.
    bool refresh(bool update) override;
    // The push connection of the coin's site, the only way books come.
    bool isFeedFailing() const override;

    // Switches to another step (an index outside the steps selects step 0); the current
    // index changes nothing.
    void selectGap(int index);
    std::vector<std::shared_ptr<PriceGap>> getGaps() const { return gaps; }
    int getSelectedGap() const { return selectedGap; }
    std::shared_ptr<NData::OrderBook> getOrderBook() const { return book; }
    const std::string& getCoinKey() const { return coinKey; }
    // A futures contract (a coin the list no longer holds counts as none).
    bool isFuturesCoin() const;
    // The coin's last price for the middle band; converted to CNY for a contract shown in
    // CNY. Empty without a ticker.
    std::wstring getLastPriceText() const;
    // "cny" while futures prices are shown in CNY, else "usd".
    static std::string getCurrencyCode();

    bool hasShownData = false;
    int selectedGap = 0;

private:
    void fillGaps();
    void rewriteContractSteps();
    void acquire();
    void release();
    void onSettingsChanged(int code);
    void onCoinReplaced(int index);
    bool bookHasSnapshot() const;

    std::shared_ptr<NData::OrderBook> book;
    // The key the held book was acquired under.
    std::string bookKey;
    std::string coinKey;
    bool contract = false;
    bool btc = false;
    std::vector<std::shared_ptr<PriceGap>> gaps;
    OS::Subscription settingsListener;
    OS::Subscription coinReplaced;
};

}  // namespace Chart
}  // namespace Velmor
