#pragma once
// One depth snapshot: the bid levels (descending price, best bid first) and the ask levels
// (descending price, best ask last), with the parsers of pushed depth, the merge of
// incremental updates and the cumulative sums that readers ask for.
//
// A side keeps its levels as plain numbers (price, amount, coin amount and the running sums
// from the best price outward): that is all the push thread parses, merges and copies. The
// rows that windows read (OrderBookItem, with their display texts) are made from a level on
// its first read, on the UI thread, and kept with the snapshot; a window that draws 40
// levels of a 200-level book makes 40 rows, once per snapshot. A snapshot handed out again
// keeps its row objects and remakes those nobody else holds in place, into their texts'
// capacity: in a steady stream, making rows allocates nothing.
//
// Threading: a push thread parses, merges into the depth its channel keeps and makes a copy,
// which the UI thread publishes into the book's ring; a published snapshot, and every row
// made of it, is then read on the UI thread only.

#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "model/OrderBookItem.h"

namespace Velmor {
namespace NData {

// Prices within this distance are one level; amounts below it are no amount.
static const double DEPTH_MERGE_TOLERANCE = 1e-9;
// Levels a side may hold after a merge.
static const int DEPTH_SIDE_LIMIT = 200;

// One level as the push thread keeps it.
struct DepthLevel {
    double price = 0;
    double amount = 0;      // coins (spot) or contracts (futures)
    double coinAmount = 0;  // futures: what the contracts are worth in coins
    double cumulative = 0;  // running sums from the best price outward (snapshots)
    double cumulativeCoin = 0;
};

// One side: its levels, and the rows made of them.
class OrderBookSide {
public:
    OrderBookSide() = default;
    // The same levels and their form; no rows, nothing accumulated (rows this side kept are
    // remade on their next read).
    OrderBookSide(const OrderBookSide& other);
    OrderBookSide& operator=(const OrderBookSide& other);

    int size() const { return static_cast<int>(levels_.size()); }
    bool isEmpty() const { return levels_.empty(); }
    const std::vector<DepthLevel>& levels() const { return levels_; }
    std::vector<DepthLevel>& levels() { return levels_; }
    void add(const DepthLevel& level) { levels_.push_back(level); }
    // A level with a row's price, amount and coin amount.
    void add(const std::shared_ptr<OrderBookItem>& row);
    void clear();

    // UI thread: the row of level `index` (0 the first of the side), made on its first read
    // and kept; throws OS::Exception outside 0 to size − 1. The reference stays valid while
    // the snapshot is held; a reader that keeps the row beyond that copies the pointer (a
    // reader that only draws it takes no share of it).
    const std::shared_ptr<OrderBookItem>& get(int index) const;
    // UI thread: the rows of every level, in order (each made once).
    const std::vector<std::shared_ptr<OrderBookItem>>& rows() const;

private:
    friend class OrderBookItemList;
    // Fills row (a kept row when it may be remade in place) with level index.
    void makeRow(size_t index, std::shared_ptr<OrderBookItem>& row) const;
    bool made(size_t index) const;
    // The rows read so far count as not made; their objects stay for remaking in place.
    void forgetRows();
    bool accumulated(size_t index) const;
    void accumulate(int n);

    std::vector<DepthLevel> levels_;
    // By level: the rows made since the levels last changed (made_ set), and rows kept from
    // before (made_ clear), which a read remakes in place unless a window holds them.
    mutable std::vector<std::shared_ptr<OrderBookItem>> rows_;
    mutable std::vector<unsigned char> made_;
    bool futures_ = false;
    bool asks_ = false;        // the best level is the last
    int decimals_ = 2;         // price decimals of the levels (futures rows: one less in CNY)
    // The price decimals of the rows made since the rows were last forgotten: the currency
    // setting is read once for them, so the rows of one snapshot all show the same form.
    static constexpr int kDecimalsUnread = -1000;
    mutable int rowDecimals_ = kDecimalsUnread;
    int accumulatedLevels_ = 0;  // levels from the best outward whose rows carry the sums
};

class DepthLevelCapture;
struct DepthForm;

class OrderBookItemList : public OS::Object {
    VELMOR_CLASS_ID(OrderBookItemList, OS::Object)
public:
    OrderBookItemList();
    // A new snapshot of the same levels with their running sums; no rows, nothing
    // accumulated.
    OrderBookItemList(const OrderBookItemList& other);
    OrderBookItemList& operator=(const OrderBookItemList&) = delete;
    // Becomes what the copy constructor makes of other, in the arrays this list already has.
    void assignSnapshotOf(const OrderBookItemList& other);
    // Forgets the rows made so far (the levels stay; rows are made again on reading, in the
    // kept row objects that nobody else holds).
    void dropRows();

    // Depth of rows [price, amount] of JSON numbers. A missing "buyDepthList" or
    // "sellDepthList" gives an empty side; a side that is not an array, a row that is not
    // an array of two numbers throws OS::Exception.
    //
    // Each parser also takes the sides already read from the payload's text (`read`, see
    // DepthLevelCapture): a side read there is taken from it (its levels move into the list,
    // and `read` keeps an array for the next payload), a side not read there from the
    // object, where its member then stands.
    static std::shared_ptr<OrderBookItemList> parseSpot(const rapidjson::Value& object,
                                                        int decimals);
    // The same with rows of decimal strings (read as atof reads them).
    static std::shared_ptr<OrderBookItemList> parseSpotStrings(const rapidjson::Value& object,
                                                               int decimals, DepthLevelCapture* read = nullptr);
    // Rows [price, contracts, coin amount] of numbers; their rows show one price decimal less
    // while futures prices are shown in CNY.
    static std::shared_ptr<OrderBookItemList> parseFutures(const rapidjson::Value& object,
                                                           int decimals, DepthLevelCapture* read = nullptr);
    // parseSpot or parseFutures into a list the caller keeps for the next update (its arrays
    // are reused); on a throw the list's content is unspecified.
    static void parseInto(const rapidjson::Value& object, int decimals, bool futures, OrderBookItemList& out,
                          DepthLevelCapture* read = nullptr);
    // parseSpotStrings into a list the caller keeps, as parseInto.
    static void parseStringsInto(const rapidjson::Value& object, int decimals, OrderBookItemList& out,
                                 DepthLevelCapture* read = nullptr);
    // The parser of a channel's form: parseInto (futures with three cells) or parseStringsInto.
    static void parseInto(const rapidjson::Value& object, int decimals, const DepthForm& form, OrderBookItemList& out,
                          DepthLevelCapture* read = nullptr);

    // Merges an incremental update into this (the depth a channel keeps): bids, then asks.
    // With unity both sides take the update's levels. Throws OS::Exception on a deletion
    // below the last level or when a side would hold more than DEPTH_SIDE_LIMIT levels;
    // levels merged before stay, and an overfull side is cut back to the limit (its farthest
    // levels go) so that the next update merges normally.
    void mergeUpdate(const OrderBookItemList& update, bool unity);
    // The same, for callers that name the channel's depth as the first argument.
    static void mergeUpdate(OrderBookItemList& accumulated, const OrderBookItemList& update,
                            bool unity);
    static void mergeSide(OrderBookSide& target, const OrderBookSide& update, bool unity,
                          bool asks);

    // UI thread: the rows of the first n bids (best first) / the last n asks (best last)
    // carry their cumulative amounts, outward from the best price; rows beyond stay without.
    void accumulateBids(int n);
    void accumulateAsks(int n);

    OrderBookSide bids;
    OrderBookSide asks;
    int accumulatedLevels = 0;

private:
    void sumLevels();
    // The running sums of the first n levels of a side, from its best price outward.
    void sumBids(int n);
    void sumAsks(int n);
};

}  // namespace NData
}  // namespace Velmor
