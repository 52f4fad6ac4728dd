#pragma once
// A book's merged depth channel ("vq_btc_depth_merge", "vq_btc_future_depth_merge_usd_..."):
// every payload is a complete depth, published as it is into the book's snapshot ring
// (spot rows of texts, futures rows of numbers); the delivery tells the order-book manager.
// The handler keeps nothing of its own. A payload for a book nobody made is dropped.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "model/OrderBook.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class OrderBookDepthMergeHandler : public AbstractSioEventHandler<NData::OrderBook> {
    VELMOR_CLASS_ID(OrderBookDepthMergeHandler, AbstractSioEventHandler<NData::OrderBook>)
public:
    // Starts unsubscribed: the order-book manager subscribes it for the book's first user.
    OrderBookDepthMergeHandler(const std::string& key, const std::string& channel);

    bool isFutures() const { return isFutures_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& book) override;

private:
    const bool isFutures_;
};

}  // namespace SIO
}  // namespace Velmor
