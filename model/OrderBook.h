#pragma once
// The market depth of one coin or contract at one merge level, named by its book key: the
// coin's symbol, ".orderBook_" and the level word ("cn.BTC.orderBook_Dot01",
// "com.BTCThisWeek.orderBook_0usd"). Its snapshots reach readers through a ring.
//
// Threading: the push thread of the book's channel parses and merges into the channel's
// own depth; the UI thread publishes what it delivers (publishShared), reads snapshots
// (getLevel, the depth view), the price decimals for display and the user count. The
// publish forms that parse remain for callers on one thread.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/NamedObject.h"
#include "model/OrderBookItemList.h"
#include "model/RingBufferUser.h"

namespace Velmor {
namespace NData {

class CoinList;

class OrderBook : public NamedObject, public RingBufferUser<OrderBookItemList> {
    VELMOR_CLASS_ID(OrderBook, NamedObject)
public:
    // coins: the coin list that display decimals look coins up in (the product's when
    // null).
    explicit OrderBook(const std::string& bookKey, const CoinList* coins = nullptr);

    // Price decimals: 3 for books of "com.LTC", else 2; for display, one less for a
    // contract while futures prices are shown in CNY.
    int getPriceDecimals(bool forDisplay) const;
    // The first of them, from a book key alone (any thread).
    static int priceDecimalsOf(const std::string& bookKey);

    // Level n of the newest snapshot: n > 0 the n-th best bid, n < 0 the |n|-th best ask;
    // empty for 0 and beyond the depth.
    std::shared_ptr<OrderBookItem> getLevel(int n);

    // Publishing, on the channel's push thread. The publish forms return false when the
    // snapshot was dropped (its slot was busy).
    bool publishSpotDepth(const rapidjson::Value& object);
    bool publishFuturesDepth(const rapidjson::Value& object);
    // Merges an incremental update into the channel's depth and publishes the result. A
    // merge that throws publishes nothing (see OrderBookItemList::mergeUpdate).
    bool mergeAndPublish(OrderBookItemList& depth, const OrderBookItemList& update, bool unity);

    int userCount = 0;

private:
    const CoinList* coins_;
    int priceDecimals_;
};

}  // namespace NData
}  // namespace Velmor
