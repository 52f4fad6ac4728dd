#pragma once
// A book's incremental depth channel ("vq_btc_depth_driven_200",
// "vq_btc_future_depth_this_week_driven_200" ...). The handler keeps the channel's whole
// depth: a payload with "unity" (any value but null) replaces both sides, any other payload
// is merged level by level; after each a snapshot of the depth goes to the UI thread, where
// the delivery publishes it into the book's snapshot ring and tells the order-book manager.
// A snapshot for a book nobody made (no user acquired it) is dropped there.
//
// Resubscription: after the connection asked for the channel again (it was unsubscribed, or
// the connection opened again), the levels held belong to a stream that has ended. They are
// dropped at the next payload (the book then shows no levels) and every update is dropped
// until the new stream's "unity" snapshot arrives.
//
// Threading: decode and the depth on the network thread, which looks up no model object;
// deliver (the book, the manager) on the UI thread.

#include <cstdint>

#include "model/OrderBook.h"
#include "model/OrderBookItemList.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class OrderBookHandler : public AbstractSioEventHandler<NData::OrderBookItemList> {
    VELMOR_CLASS_ID(OrderBookHandler, AbstractSioEventHandler<NData::OrderBookItemList>)
public:
    // Starts unsubscribed: the order-book manager subscribes it for the book's first user.
    OrderBookHandler(const std::string& key, const std::string& channel);

    bool isSpot() const { return isSpot_; }
    // Network thread (tests read it after the deliveries arrived).
    const NData::OrderBookItemList& getDepth() const { return depth_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& snapshot) override;

private:
    NData::OrderBookItemList depth_;
    const bool isSpot_;
    const int priceDecimals_;
    uint32_t seenSubscriptions_ = 0;
    bool awaitingSnapshot_ = false;  // levels of an ended stream were dropped; wait for "unity"
    bool showsStale_ = false;        // the book still shows those levels
};

}  // namespace SIO
}  // namespace Velmor
