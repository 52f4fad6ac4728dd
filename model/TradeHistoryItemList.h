#pragma once
// The recent trades of a coin, oldest first, at most `capacity` of them. A trade channel
// keeps one list (capacity TRADE_HISTORY_CAPACITY) and publishes copies of it.
//
// Threading: the channel's list is used on its push thread only; a published copy holds
// the same rows and is read on the UI thread.

#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"
#include "model/TradeHistoryItem.h"

namespace Velmor {
namespace NData {

static const int TRADE_HISTORY_CAPACITY = 300;

class TradeHistoryRows : public Util::ArrayList<std::shared_ptr<TradeHistoryItem>> {
public:
    std::vector<std::shared_ptr<TradeHistoryItem>>& rowVector() { return items; }
    const std::vector<std::shared_ptr<TradeHistoryItem>>& rowVector() const {
        return items;
    }
};

class TradeHistoryItemList : public OS::Object {
    VELMOR_CLASS_ID(TradeHistoryItemList, OS::Object)
public:
    explicit TradeHistoryItemList(int capacity = TRADE_HISTORY_CAPACITY) : capacity(capacity) {}
    // A new list with the same capacity and the same rows.
    TradeHistoryItemList(const TradeHistoryItemList& other)
        : OS::Object(), capacity(other.capacity), rows(other.rows) {}
    TradeHistoryItemList& operator=(const TradeHistoryItemList&) = delete;

    // Appends one row per trade of a pushed batch (an array of [price, amount, time, side]
    // texts), spot or futures rows, then drops the oldest rows beyond the capacity. A batch
    // that is not such an array throws OS::Exception and appends nothing.
    void addFromJson(const rapidjson::Value& batch, bool isBtc, bool spot);

    const int capacity;
    TradeHistoryRows rows;
};

}  // namespace NData
}  // namespace Velmor
