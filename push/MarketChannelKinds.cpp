#include "push/MarketChannelKinds.h"

#include <vector>

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/OrderBook.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesPriceDecode);

namespace {

std::string marketText(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// A pushed batch: an array of rows of at least four texts.
bool isTradeBatch(const Payload& batch) {
    if (!batch.IsArray()) return false;
    for (const auto& row : batch.GetArray()) {
        if (!row.IsArray() || row.Size() < 4) return false;
        for (rapidjson::SizeType i = 0; i < 4; ++i)
            if (!row[i].IsString()) return false;
    }
    return true;
}

bool sameTrade(const rapidjson::Value& row, const NData::TradeHistoryItem& held) {
    return marketText(row[0]) == held.getPriceRawText() && marketText(row[1]) == held.getAmount() &&
           marketText(row[3]) == held.getType() && Util::ansiToWide(marketText(row[2])) == held.getTimeText();
}

// Where a batch of a new stream takes up the held trades: the place in the batch of the
// newest held trade, with the batch's rows before it equal to the held ones before that as
// far as both go, and a trade of an earlier second somewhere before it. Trades come oldest
// first, so only a batch that repeats what was sent before holds an earlier trade than the
// newest held one: without one, rows equal to the newest held trade may as well be new
// trades of the same price, amount, side and second, and are not taken for it. The latest
// such place wins; -1 when there is none.
int takeUpAt(const NData::TradeHistoryItemList& trades, const Payload& batch) {
    const auto& held = trades.rows.rowVector();
    if (held.empty()) return -1;
    const auto rows = batch.GetArray();
    const auto row = [&rows](int i) -> const rapidjson::Value& { return rows[static_cast<rapidjson::SizeType>(i)]; };
    const int size = static_cast<int>(rows.Size());
    // The first row of another second than the newest held trade: only places after it count.
    const std::wstring newestTime = held.back()->getTimeText();
    int earlier = 0;
    while (earlier < size && Util::ansiToWide(marketText(row(earlier)[2])) == newestTime) ++earlier;
    for (int at = size - 1; at > earlier; --at) {
        bool joins = true;
        for (int back = 0; joins && back <= at && back < static_cast<int>(held.size()); ++back)
            joins = sameTrade(row(at - back), *held[held.size() - 1 - back]);
        if (joins) return at;
    }
    return -1;
}

// The rows of a batch after a place in it.
rapidjson::Document rowsAfter(const Payload& batch, int at) {
    rapidjson::Document out(rapidjson::kArrayType);
    const auto rows = batch.GetArray();
    for (rapidjson::SizeType i = static_cast<rapidjson::SizeType>(at + 1); i < rows.Size(); ++i)
        out.PushBack(rapidjson::Value(rows[i], out.GetAllocator()), out.GetAllocator());
    return out;
}

// UI thread: a new snapshot into the listed book, and the manager told.
void publishDepth(const SioEventHandler& h, const std::shared_ptr<NData::OrderBookItemList>& snapshot) {
    if (!snapshot) return;
    NData::OrderBookList* list = NData::OrderBookList::peekInstance();
    std::shared_ptr<NData::OrderBook> book = list ? list->find(h.getFullKey()) : nullptr;
    // Nobody uses the book (any more): an update still in flight after the last release
    // would only fill the ring that the release emptied.
    if (!book || book->userCount <= 0) return;
    book->publishShared(snapshot);
    if (NData::OrderBookManager* manager = NData::OrderBookManager::peekInstance())
        manager->notifyChanged(h.getFullKey());
}

bool isSpotMergeChannel(const std::string& channel) {
    return channel == "vq_btc_depth_merge_01" || channel == "vq_btc_depth_merge" || channel == "vq_ltc_depth_merge";
}

}  // namespace

bool isSpotCoinKey(const std::string& coinKey) {
    return coinKey == "cn.BTC" || coinKey == "cn.LTC" || coinKey == "com.BTC" || coinKey == "com.LTC";
}

// ---- Tickers ---------------------------------------------------------------------------------

std::shared_ptr<NData::SpotTicker> SpotTickerKind::decode(const SioEventHandler& h, State&, const Payload& payload) {
    auto ticker = std::make_shared<NData::SpotTicker>(h.getKey().getPrefix(1));
    ticker->parseValues(payload);
    return ticker;
}

void SpotTickerKind::deliver(const SioEventHandler&, const State&, const std::shared_ptr<Record>& ticker) {
    NData::TickerList* tickers = NData::TickerList::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    if (!ticker || !tickers || !coins || !tickers->contains(ticker->getName())) return;
    ticker->formatConvertedText(*coins);
    tickers->applySpotTicker(ticker);
}

std::shared_ptr<NData::FuturesTicker> FuturesTickerKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    // Which contract holds the channel's symbol is known only on delivery: decoded under the
    // spot key the coin list always holds, whose decimals the converted price takes.
    auto ticker = std::make_shared<NData::FuturesTicker>("cn.BTC");
    ticker->parseValues(payload);
    return ticker;
}

void FuturesTickerKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& ticker) {
    NData::TickerList* tickers = NData::TickerList::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    if (!ticker || !tickers || !coins) return;
    ticker->formatConvertedText(*coins);
    tickers->applyFuturesTicker(h.getKey().getPrefix(1), *ticker);
}

// ---- Trades ----------------------------------------------------------------------------------

TradeHistoryKind::State::State(const SioEventHandler& h)
    : trades(NData::TRADE_HISTORY_CAPACITY),
      isSpot(isSpotCoinKey(h.getKey().getPrefix(1))),
      isBtc(NData::TradeHistory::isBtcKey(h.getFullKey())) {}

std::shared_ptr<NData::TradeHistoryItemList> TradeHistoryKind::decode(const SioEventHandler& h, State& s,
                                                                      const Payload& payload) {
    if (!isTradeBatch(payload)) throw OS::Exception();
    // The first batch after a resubscription, and every batch soon after it, may repeat
    // trades of the stream before.
    const uint32_t subscriptions = h.getSubscriptionCount();
    const bool firstOfStream = subscriptions != s.seenSubscriptions;
    s.seenSubscriptions = subscriptions;
    const bool resent = firstOfStream || Platform::MessageLoopClock::now() < h.getLastSubscribedAt() + kTradeResendWindowMs;
    if (!resent) {
        s.trades.addFromJson(payload, s.isBtc, s.isSpot);
        return std::make_shared<NData::TradeHistoryItemList>(s.trades);
    }
    const int at = takeUpAt(s.trades, payload);
    if (at >= 0) {
        s.trades.addFromJson(rowsAfter(payload, at), s.isBtc, s.isSpot);
    } else {
        // The new stream does not reach back to the newest trade held: the trades between
        // were missed, and a tape joined across them would hide the gap. It starts afresh.
        if (firstOfStream) s.trades.rows.rowVector().clear();
        s.trades.addFromJson(payload, s.isBtc, s.isSpot);
    }
    return std::make_shared<NData::TradeHistoryItemList>(s.trades);
}

void TradeHistoryKind::forget(State& s) {
    // The trades held are of the contract the channel carried before: no batch of the one it
    // carries now takes them up, whatever it repeats.
    s.trades.rows.rowVector().clear();
}

void TradeHistoryKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& trades) {
    if (!trades) return;
    NData::TradeHistoryList* list = NData::TradeHistoryList::peekInstance();
    std::shared_ptr<NData::TradeHistory> history = list ? list->find(h.getFullKey()) : nullptr;
    if (!history) return;  // nobody uses the history (any more)
    history->publishShared(trades);
    if (NData::TradeHistoryManager* manager = NData::TradeHistoryManager::peekInstance())
        manager->notifyChanged(h.getFullKey());
}

// ---- Books -----------------------------------------------------------------------------------

OrderBookKind::State::State(const SioEventHandler& h)
    : snapshots(DepthSnapshotPool::create()),
      isSpot(isSpotCoinKey(h.getKey().getPrefix(1))),
      priceDecimals(NData::OrderBook::priceDecimalsOf(h.getFullKey())),
      depthForm{isSpot ? 2 : 3, false} {}

std::shared_ptr<NData::OrderBookItemList> OrderBookKind::decode(const SioEventHandler& h, State& s,
                                                                const Payload& payload, NData::DepthLevelCapture* sides) {
    if (!payload.IsObject()) throw OS::Exception();
    auto unityMember = payload.FindMember("unity");
    const bool unity = unityMember != payload.MemberEnd() && !unityMember->value.IsNull();

    const uint32_t subscriptions = h.getSubscriptionCount();
    if (subscriptions != s.seenSubscriptions) {
        s.seenSubscriptions = subscriptions;
        s.awaitingSnapshot = true;
        if (!s.depth.bids.isEmpty() || !s.depth.asks.isEmpty()) {
            s.depth.bids.clear();
            s.depth.asks.clear();
            s.showsStale = true;
        }
    }
    if (s.awaitingSnapshot && !unity) {
        if (!s.showsStale) throw OS::Exception();  // an update of a stream not yet complete
        s.showsStale = false;
        return s.snapshots->copyOf(s.depth);
    }

    NData::OrderBookItemList::parseInto(payload, s.priceDecimals, s.depthForm, s.update, sides);
    s.awaitingSnapshot = s.awaitingSnapshot && !unity;
    s.showsStale = false;
    s.depth.mergeUpdate(s.update, unity);
    return s.snapshots->copyOf(s.depth);
}

void OrderBookKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& snapshot) {
    publishDepth(h, snapshot);
}

OrderBookDepthMergeKind::State::State(const SioEventHandler& h)
    : isFutures(!isSpotMergeChannel(h.getChannel())),
      priceDecimals(NData::OrderBook::priceDecimalsOf(h.getFullKey())),
      snapshots(DepthSnapshotPool::create()),
      depthForm{isFutures ? 3 : 2, !isFutures} {}

// Each message is the whole merged depth: parsed into the arrays of the last one, then handed
// over in a pooled snapshot, as the incremental books are.
std::shared_ptr<NData::OrderBookItemList> OrderBookDepthMergeKind::decode(const SioEventHandler&, State& s,
                                                                          const Payload& payload,
                                                                          NData::DepthLevelCapture* sides) {
    NData::OrderBookItemList::parseInto(payload, s.priceDecimals, s.depthForm, s.parsed, sides);
    return s.snapshots->copyOf(s.parsed);
}

void OrderBookDepthMergeKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& depth) {
    publishDepth(h, depth);
}

// ---- Contracts and prices --------------------------------------------------------------------

FuturesContractKind::State::State(const SioEventHandler& h) : isBtc(h.getChannel() == "vq_btc_future_contract") {}

std::shared_ptr<NData::FuturesCoinSymbol> FuturesContractKind::decode(const SioEventHandler&, State&,
                                                                     const Payload& payload) {
    if (!payload.IsArray()) throw OS::Exception();
    auto contracts = std::make_shared<NData::FuturesCoinSymbol>();
    for (const auto& element : payload.GetArray()) {
        if (!element.IsObject()) continue;
        auto id = element.FindMember("contractId");
        auto type = element.FindMember("contractType");
        if (id == element.MemberEnd() || type == element.MemberEnd()) continue;
        if (!id->value.IsString() || !type->value.IsString()) continue;
        NData::FuturesCoinSymbolItem item;
        // A list with a contract left out would remove that contract: a bad id drops it all.
        if (!item.assign(marketText(id->value), marketText(type->value))) throw OS::Exception();
        contracts->add(item);
    }
    return contracts;
}

void FuturesContractKind::deliver(const SioEventHandler&, const State& s, const std::shared_ptr<Record>& contracts) {
    NData::CoinList* coins = NData::CoinList::peekInstance();
    if (!contracts || !coins) return;
    if (s.isBtc)
        coins->updateBtcFuturesContracts(*contracts);
    else
        coins->updateLtcFuturesContracts(*contracts);
}

FuturesPriceState::FuturesPriceState(const SioEventHandler& h) : isBtc(h.getFullKey().find("BTC") != std::string::npos) {}

std::shared_ptr<FuturesPriceDecode> FuturesIndicesKind::decode(const SioEventHandler& h, State&, const Payload& payload) {
    if (!payload.IsObject()) throw OS::Exception();
    auto index = payload.FindMember("futureIndex");
    if (index == payload.MemberEnd()) return nullptr;
    if (!index->value.IsNumber()) throw OS::Exception();
    return std::make_shared<FuturesPriceDecode>(h.getFullKey(), index->value.GetDouble());
}

void FuturesIndicesKind::deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& price) {
    const PushTargets& targets = h.targets();
    if (price && targets.updateFuturesIndex) targets.updateFuturesIndex(s.isBtc, price->value);
}

std::shared_ptr<FuturesPriceDecode> FuturesEstimatedPriceKind::decode(const SioEventHandler& h, State&,
                                                                      const Payload& payload) {
    if (!payload.IsNumber()) throw OS::Exception();
    return std::make_shared<FuturesPriceDecode>(h.getFullKey(), payload.GetDouble());
}

void FuturesEstimatedPriceKind::deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& price) {
    const PushTargets& targets = h.targets();
    if (price && targets.updateFuturesEstimatedPrice) targets.updateFuturesEstimatedPrice(s.isBtc, price->value);
}

}  // namespace SIO
}  // namespace Velmor
