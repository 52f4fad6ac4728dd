#pragma once
// One depth snapshot: the bid levels (descending price, best bid first) and the ask levels
// (descending price, best ask last), with the parsers of pushed depth, the merge of
// incremental updates and the cumulative sums that readers fill in.
//
// Threading: a push thread parses, merges into the depth its channel keeps and makes a copy
// (same rows), which the UI thread publishes into the book's ring; a published snapshot is
// then read on the UI thread only. accumulateBids/accumulateAsks write private copies of the rows they fill,
// into the snapshot's own side arrays, so rows shared with the writer's depth or with other
// snapshots are never written after they were published.

#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"
#include "model/OrderBookItem.h"

namespace Velmor {
namespace NData {

// Prices within this distance are one level; amounts below it are no amount.
static const double DEPTH_MERGE_TOLERANCE = 1e-9;
// Levels a side may hold after a merge.
static const int DEPTH_SIDE_LIMIT = 200;

// One side of a depth: an observable list of rows with direct access for the merge.
class OrderBookSide : public Util::ArrayList<std::shared_ptr<OrderBookItem>> {
public:
    std::vector<std::shared_ptr<OrderBookItem>>& rows() { return items; }
    const std::vector<std::shared_ptr<OrderBookItem>>& rows() const { return items; }
};

class OrderBookItemList : public OS::Object {
    VELMOR_CLASS_ID(OrderBookItemList, OS::Object)
public:
    OrderBookItemList() = default;
    // A new snapshot of the same rows, nothing accumulated.
    OrderBookItemList(const OrderBookItemList& other);
    OrderBookItemList& operator=(const OrderBookItemList&) = delete;

    // Depth of rows [price, amount] of JSON numbers. A missing "buyDepthList" or
    // "sellDepthList" gives an empty side; a side that is not an array, a row that is not
    // an array of two numbers throws OS::Exception.
    static std::shared_ptr<OrderBookItemList> parseSpot(const rapidjson::Value& object,
                                                        int decimals);
    // The same with rows of decimal strings (read as atof reads them).
    static std::shared_ptr<OrderBookItemList> parseSpotStrings(const rapidjson::Value& object,
                                                               int decimals);
    // Rows [price, contracts, coin amount] of numbers; one price decimal less while futures
    // prices are shown in CNY.
    static std::shared_ptr<OrderBookItemList> parseFutures(const rapidjson::Value& object,
                                                           int decimals);

    // Merges an incremental update into this (the depth a channel keeps): bids, then asks.
    // With unity both sides take the update's rows. Throws OS::Exception on a deletion below
    // the last level or when a side would hold more than DEPTH_SIDE_LIMIT levels; rows
    // merged before stay, and an overfull side is cut back to the limit (its farthest
    // levels go) so that the next update merges normally.
    void mergeUpdate(const OrderBookItemList& update, bool unity);
    // The same, for callers that name the channel's depth as the first argument.
    static void mergeUpdate(OrderBookItemList& accumulated, const OrderBookItemList& update,
                            bool unity);
    static void mergeSide(OrderBookSide& target, const OrderBookSide& update, bool unity,
                          bool asks);

    // Fill the cumulative fields of the first n bids (best first) / the last n asks (best
    // last), outward from the best price.
    void accumulateBids(int n);
    void accumulateAsks(int n);

    OrderBookSide bids;
    OrderBookSide asks;
    int accumulatedLevels = 0;

private:
    // How many leading bids / trailing asks are private copies of this snapshot.
    int ownBids_ = 0;
    int ownAsks_ = 0;
};

}  // namespace NData
}  // namespace Velmor
