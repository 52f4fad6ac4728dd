#pragma once
// A coin's trade channel ("vq_btc_deal", "vq_btc_future_trade_this_week" ...). The handler
// keeps the channel's recent trades (at most 300, oldest first), appends every pushed batch
// and hands a copy to the UI thread, where the delivery publishes it into the trade
// history's snapshot ring and tells the trade-history manager. A copy for a history nobody
// made (no user acquired it) is dropped there.
//
// Resubscription: after the connection asked for the channel again (it was unsubscribed, or
// the connection opened again), the server starts the new stream with trades it had already
// sent. Which batch that is cannot be told (batches of the ended stream may still be on the
// way), so for a short while after the resubscription (kResendWindowMs on the loop clock,
// and at least the first batch) every batch leaves out the rows equal (price, amount, time,
// side) to a row the handler holds, each held row matching once: no trade shows twice.
//
// Threading: decode and the recent trades on the network thread, which looks up no model
// object; deliver (the history, the manager) on the UI thread.

#include <cstdint>

#include "model/TradeHistory.h"
#include "model/TradeHistoryItemList.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class TradeHistoryHandler : public AbstractSioEventHandler<NData::TradeHistoryItemList> {
    VELMOR_CLASS_ID(TradeHistoryHandler, AbstractSioEventHandler<NData::TradeHistoryItemList>)
public:
    static constexpr int kResendWindowMs = 3000;

    // Starts unsubscribed: the trade-history manager subscribes it for its first user.
    TradeHistoryHandler(const std::string& key, const std::string& channel);

    bool isSpot() const { return isSpot_; }
    // Network thread (tests read it after the deliveries arrived).
    const NData::TradeHistoryItemList& getTrades() const { return trades_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& trades) override;

private:
    // The batch less the rows the handler already holds (each held row matches once).
    rapidjson::Document withoutKnownRows(const rapidjson::Value& batch) const;

    NData::TradeHistoryItemList trades_;
    const bool isSpot_;
    const bool isBtc_;
    uint32_t seenSubscriptions_ = 0;
};

}  // namespace SIO
}  // namespace Velmor
