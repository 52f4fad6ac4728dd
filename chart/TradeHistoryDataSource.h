#pragma once
// The trade-history chart's data source: the recent trades of one coin, held through the
// trade-history manager (which subscribes the coin's trade channel for its first user) from
// construction to destruction. A contract's history is named by its period: when a delivery
// moves the contract on to another, the source holds that period's history instead. Registered under the trade pane's name (frame + ".trade") and
// named by the coin key followed by ".tradeHistory". Status and size are 1 while the history
// has a snapshot, else 0.
//
// Threading: UI thread only; the plotter reads the newest snapshot through the history's
// reader.

#include <memory>
#include <string>

#include "chart/CDataSource.h"
#include "core/ListenerList.h"

namespace Velmor {
namespace NData {
class TradeHistory;
}

namespace Chart {

class TradeHistoryDataSource : public CDataSource {
    VELMOR_CLASS_ID(TradeHistoryDataSource, CDataSource)
public:
    // A key of fewer than two parts throws std::out_of_range; a coin the coin list does not
    // hold throws OS::Exception.
    explicit TradeHistoryDataSource(const std::string& seriesKey);
    ~TradeHistoryDataSource() override;

    int getSize() const override;
    int getCount() const override { return getSize(); }
    bool refresh(bool update) override;
    // The push connection of the coin's site, the only way trades come.
    bool isFeedFailing() const override;

    std::shared_ptr<NData::TradeHistory> getTradeHistory() const { return history; }
    const std::string& getCoinKey() const { return coinKey; }

private:
    bool hasSnapshot() const;
    void acquire();
    void release();
    void onCoinReplaced(int index);

    std::shared_ptr<NData::TradeHistory> history;
    // The key the held history was acquired under.
    std::string historyKey;
    std::string coinKey;
    OS::Subscription coinReplaced;
};

}  // namespace Chart
}  // namespace Velmor
