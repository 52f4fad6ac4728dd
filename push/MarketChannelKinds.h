#pragma once
// The kinds of the market channels that the site connections carry (see ChannelHandler.h
// for the shape of a kind, ChannelTables.h for which channel is of which kind). Every one
// hands over its newest value: a ticker, a depth or trade snapshot, a contract list or a
// price carries all the model needs, so one the UI thread has not taken yet is replaced.
//
//   SpotTickerHandler           a spot ticker under its coin key; replaces the listed ticker
//   FuturesTickerHandler        a contract's ticker (decoded under "cn.BTC"); its values go
//                               into the listed ticker of the coin holding the channel's
//                               contract symbol when it arrives
//   TradeHistoryHandler         the channel's recent trades (at most 300, oldest first); a
//                               copy is published into the trade history
//   OrderBookHandler            the channel's whole depth: "unity" (any value but null)
//                               replaces it, anything else merges level by level; a copy is
//                               published into the book
//   OrderBookDepthMergeHandler  a complete merged depth, published as it is
//   FuturesContractHandler      the contracts now listed, for the coin list's BTC
//                               ("vq_btc_future_contract") or LTC contracts
//   FuturesIndicesHandler       {"futureIndex"}: the coin's futures index
//   FuturesEstimatedPriceHandler a bare number: the coin's estimated delivery price
//
// Decoding reads the payload and the handler's own state only: books, trade histories,
// tickers and coins are looked up by the deliveries, on the UI thread. A snapshot for a book
// or trade history nobody uses (any more), and a ticker of a coin the lists do not hold, is
// dropped there.
//
// Resubscription: after the connection asked for a channel again (unsubscribed and
// subscribed, or the connection opened again), what the handler holds belongs to an ended
// stream. The depth is dropped at the next payload (the book then shows no levels) and every
// update is dropped until the new stream's "unity" snapshot. A new stream starts with the
// exchange's recent trades, so a tape is either continuous or starts afresh: for a short
// while (kTradeResendWindowMs on the loop clock, and at least the first batch) a batch that
// reaches back to the newest held trade (rows equal in price, amount, time and side) from a
// trade of an earlier second adds only what follows it; a first batch that does not
// replaces the held trades, since the trades between may have been missed. Rows equal to
// the newest held trade with nothing earlier before them are new trades (several fills of
// one price in one second), and stay.
//
// Threading: decode on the connection's network thread, deliver on the UI thread.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "model/DepthLevelCapture.h"
#include "model/FuturesCoinSymbol.h"
#include "model/OrderBookItemList.h"
#include "model/Ticker.h"
#include "model/TradeHistoryItemList.h"
#include "push/DepthSnapshotPool.h"
#include "push/ChannelHandler.h"

namespace Velmor {
namespace SIO {

using Payload = rapidjson::Value;

// Whether a coin key is one of the four spot coins ("cn.BTC", "cn.LTC", "com.BTC",
// "com.LTC"); contract symbols ("com.BTCThisWeek") are not.
bool isSpotCoinKey(const std::string& coinKey);

struct SpotTickerKind {
    static constexpr const char* name = "SpotTickerHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = NData::SpotTicker;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& ticker);
};

struct FuturesTickerKind {
    static constexpr const char* name = "FuturesTickerHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = NData::FuturesTicker;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& ticker);
};

constexpr int kTradeResendWindowMs = 3000;

struct TradeHistoryKind {
    static constexpr const char* name = "TradeHistoryHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = NData::TradeHistoryItemList;
    struct State {
        explicit State(const SioEventHandler& h);
        NData::TradeHistoryItemList trades;
        const bool isSpot;
        const bool isBtc;
        uint32_t seenSubscriptions = 0;
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload);
    static void forget(State& s);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& trades);
};

struct OrderBookKind {
    static constexpr const char* name = "OrderBookHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    static constexpr bool readsDepth = true;
    using Record = NData::OrderBookItemList;
    struct State {
        explicit State(const SioEventHandler& h);
        NData::OrderBookItemList depth;   // the channel's whole depth
        NData::OrderBookItemList update;  // the last update, its arrays reused
        const std::shared_ptr<DepthSnapshotPool> snapshots;  // what the UI thread gets of depth
        const bool isSpot;
        const int priceDecimals;
        uint32_t seenSubscriptions = 0;
        bool awaitingSnapshot = false;  // levels of an ended stream were dropped; wait for "unity"
        bool showsStale = false;        // the book still shows those levels
        const NData::DepthForm depthForm;
    };
    // sides: the depth sides a connection read from the text, or nullptr.
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload,
                                          NData::DepthLevelCapture* sides = nullptr);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& snapshot);
};

struct OrderBookDepthMergeKind {
    static constexpr const char* name = "OrderBookDepthMergeHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    static constexpr bool readsDepth = true;
    using Record = NData::OrderBookItemList;
    struct State {
        explicit State(const SioEventHandler& h);
        const bool isFutures;  // every channel but the three spot merged ones
        const int priceDecimals;
        NData::OrderBookItemList parsed;  // the last depth, its arrays reused
        const std::shared_ptr<DepthSnapshotPool> snapshots;  // what the UI thread gets of it
        const NData::DepthForm depthForm;
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload,
                                          NData::DepthLevelCapture* sides = nullptr);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& depth);
};

struct FuturesContractKind {
    static constexpr const char* name = "FuturesContractHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = NData::FuturesCoinSymbol;
    struct State {
        explicit State(const SioEventHandler& h);
        const bool isBtc;  // "vq_btc_future_contract"; every other channel updates LTC
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& contracts);
};

// A pushed futures index or estimated delivery price: the key it was pushed under and the
// value.
class FuturesPriceDecode : public OS::Object {
    VELMOR_CLASS_ID(FuturesPriceDecode, OS::Object)
public:
    explicit FuturesPriceDecode(const std::string& key, double value = 0) : key(key), value(value) {}
    std::string key;
    double value;
};

// The index and the estimated price differ only in where the number is and which list it
// goes to.
struct FuturesPriceState {
    explicit FuturesPriceState(const SioEventHandler& h);
    const bool isBtc;  // the key contains "BTC"
};

struct FuturesIndicesKind {
    static constexpr const char* name = "FuturesIndicesHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = FuturesPriceDecode;
    using State = FuturesPriceState;
    // Without "futureIndex" there is no index to show: nothing is delivered.
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& price);
};

struct FuturesEstimatedPriceKind {
    static constexpr const char* name = "FuturesEstimatedPriceHandler";
    static constexpr HandOver handOver = HandOver::Newest;
    using Record = FuturesPriceDecode;
    using State = FuturesPriceState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& price);
};

using SpotTickerHandler = ChannelHandler<SpotTickerKind>;
using FuturesTickerHandler = ChannelHandler<FuturesTickerKind>;
using TradeHistoryHandler = ChannelHandler<TradeHistoryKind>;
using OrderBookHandler = ChannelHandler<OrderBookKind>;
using OrderBookDepthMergeHandler = ChannelHandler<OrderBookDepthMergeKind>;
using FuturesContractHandler = ChannelHandler<FuturesContractKind>;
using FuturesIndicesHandler = ChannelHandler<FuturesIndicesKind>;
using FuturesEstimatedPriceHandler = ChannelHandler<FuturesEstimatedPriceKind>;

}  // namespace SIO
}  // namespace Velmor
