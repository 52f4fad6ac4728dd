#pragma once
// A book's merged depth channel ("vq_btc_depth_merge", "vq_btc_future_depth_merge_usd_..."):
// every payload is a complete depth (spot rows of texts, futures rows of numbers), which the
// delivery publishes as it is into the book's snapshot ring before it tells the order-book
// manager. The handler keeps nothing of its own. A depth for a book nobody made is dropped.
//
// Threading: decode on the network thread (no model object looked up), deliver on the UI
// thread.

#include "model/OrderBook.h"
#include "model/OrderBookItemList.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class OrderBookDepthMergeHandler : public AbstractSioEventHandler<NData::OrderBookItemList> {
    VELMOR_CLASS_ID(OrderBookDepthMergeHandler, AbstractSioEventHandler<NData::OrderBookItemList>)
public:
    // Starts unsubscribed: the order-book manager subscribes it for the book's first user.
    OrderBookDepthMergeHandler(const std::string& key, const std::string& channel);

    bool isFutures() const { return isFutures_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& depth) override;

private:
    const bool isFutures_;
    const int priceDecimals_;
};

}  // namespace SIO
}  // namespace Velmor
