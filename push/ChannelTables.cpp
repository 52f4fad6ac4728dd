/*
 * Holds the fixed tables that tie each push channel to the class of its handler, and builds
 * handlers from their rows. A kind pairs a handler class's name with a function that constructs
 * it, and each table row points to one kind, so callers can create any handler without naming its
 * type. Market rows carry a complete key and their own initial subscription, whereas account rows
 * carry only a key suffix that is joined to an account key when the handler is made. The tables
 * are constant and shared; each makeHandler() call returns a new handler.
 */
#include "push/ChannelTables.h"

#include <cstring>

#include "push/AccountChannelKinds.h"
#include "push/MarketChannelKinds.h"

namespace Velmor {
namespace SIO {

namespace {
// Each instantiation constructs a different handler class but has the same signature and returns
// the base pointer. That is what lets its address be stored in a ChannelKindInfo and called
// without knowing the class. A handler class used here must accept these four constructor
// arguments in this order.
template <typename Handler>
std::shared_ptr<SioEventHandler> makeOf(const std::string& key, const std::string& channel, bool subscribed,
                                        const SharedTargets& targets) {
    return std::make_shared<Handler>(key, channel, subscribed, targets);
}
template <typename Handler>
constexpr ChannelKindInfo kindOf() {
    // Only the function's address is stored; no handler is constructed until a row's make is
    // called.
    return ChannelKindInfo{Handler::kindName(), &makeOf<Handler>};
}
}  // namespace

// The first eight kinds serve the market table and the ten after them the account table. Several
// rows may point to one kind, because a handler gets its key and channel when it is made: the BTC
// and LTC tickers of both sites share this one.
const ChannelKindInfo kSpotTickerKind = kindOf<SpotTickerHandler>();
const ChannelKindInfo kFuturesTickerKind = kindOf<FuturesTickerHandler>();
const ChannelKindInfo kTradeHistoryKind = kindOf<TradeHistoryHandler>();
const ChannelKindInfo kOrderBookKind = kindOf<OrderBookHandler>();
const ChannelKindInfo kOrderBookDepthMergeKind = kindOf<OrderBookDepthMergeHandler>();
const ChannelKindInfo kFuturesContractKind = kindOf<FuturesContractHandler>();
const ChannelKindInfo kFuturesIndicesKind = kindOf<FuturesIndicesHandler>();
const ChannelKindInfo kFuturesEstimatedPriceKind = kindOf<FuturesEstimatedPriceHandler>();
// Kinds of the account channels. A new one needs its handler alias in AccountChannelKinds.h, a
// definition here and at least one row in the account table before a connection will carry it.
const ChannelKindInfo kSpotOrderKind = kindOf<SpotOrderHandler>();
const ChannelKindInfo kSpotAccountKind = kindOf<SpotAccountHandler>();
const ChannelKindInfo kFuturesAccountKind = kindOf<FuturesAccountHandler>();
const ChannelKindInfo kFuturesTransferKind = kindOf<FuturesTransferHandler>();
const ChannelKindInfo kFuturesPositionKind = kindOf<FuturesPositionHandler>();
const ChannelKindInfo kFuturesOrderKind = kindOf<FuturesOrderHandler>();
const ChannelKindInfo kFuturesChangeBondKind = kindOf<FuturesChangeBondHandler>();
const ChannelKindInfo kFuturesAutoMarginKind = kindOf<FuturesAutoMarginHandler>();
const ChannelKindInfo kFuturesBondModelKind = kindOf<FuturesBondModelHandler>();
const ChannelKindInfo kFuturesLeverRateKind = kindOf<FuturesLeverRateHandler>();

// The columns are site, channel, handler key, kind and initial subscription. A channel name alone
// does not identify a row, since both sites use some of the same names with different keys:
// "vq_btc_depth_merge" is "cn.BTC.orderBook_1" on one and "com.BTC.orderBook_Dot2" on the other.
// Ticker, contract, index and estimated price rows start subscribed; trade history and order book
// rows start unsubscribed. Keep kMarketChannelCount equal to the number of rows: a surplus row
// does not compile, while a missing one leaves an empty row without a kind for makeHandler() to
// call.
const MarketChannelRow kMarketChannelTable[kMarketChannelCount] = {
    {"cn", "vq_btc_ticker", "cn.BTC.ticker", &kSpotTickerKind, true},
    {"cn", "vq_ltc_ticker", "cn.LTC.ticker", &kSpotTickerKind, true},
    {"cn", "vq_btc_deal", "cn.BTC.tradeHistory", &kTradeHistoryKind, false},
    {"cn", "vq_ltc_deal", "cn.LTC.tradeHistory", &kTradeHistoryKind, false},
    {"cn", "vq_btc_depth_driven_200", "cn.BTC.orderBook_Dot01", &kOrderBookKind, false},
    {"cn", "vq_btc_depth_merge_01", "cn.BTC.orderBook_Dot1", &kOrderBookDepthMergeKind, false},
    {"cn", "vq_btc_depth_merge", "cn.BTC.orderBook_1", &kOrderBookDepthMergeKind, false},
    {"cn", "vq_ltc_depth_driven_200", "cn.LTC.orderBook_Dot01", &kOrderBookKind, false},
    {"cn", "vq_ltc_depth_merge", "cn.LTC.orderBook_Dot1", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_contract", "com.BTC.futuresContract", &kFuturesContractKind, true},
    {"com", "vq_ltc_future_contract", "com.LTC.futuresContract", &kFuturesContractKind, true},
    {"com", "vq_btc_ticker", "com.BTC.ticker", &kSpotTickerKind, true},
    {"com", "vq_ltc_ticker", "com.LTC.ticker", &kSpotTickerKind, true},
    {"com", "vq_btc_future_ticker_this_week", "com.BTCThisWeek.ticker", &kFuturesTickerKind, true},
    {"com", "vq_btc_future_ticker_next_week", "com.BTCNextWeek.ticker", &kFuturesTickerKind, true},
    {"com", "vq_btc_future_ticker_quarter", "com.BTCQuarter.ticker", &kFuturesTickerKind, true},
    {"com", "vq_ltc_future_ticker_this_week", "com.LTCThisWeek.ticker", &kFuturesTickerKind, true},
    {"com", "vq_ltc_future_ticker_next_week", "com.LTCNextWeek.ticker", &kFuturesTickerKind, true},
    {"com", "vq_ltc_future_ticker_quarter", "com.LTCQuarter.ticker", &kFuturesTickerKind, true},
    {"com", "vq_btc_future_index", "com.BTC.futuresIndex", &kFuturesIndicesKind, true},
    {"com", "vq_ltc_future_index", "com.LTC.futuresIndex", &kFuturesIndicesKind, true},
    {"com", "vq_btc_future_estimated_price", "com.BTC.futresEstimatedPrice", &kFuturesEstimatedPriceKind, true},
    {"com", "vq_ltc_future_estimated_price", "com.LTC.futresEstimatedPrice", &kFuturesEstimatedPriceKind, true},
    {"com", "vq_btc_deal", "com.BTC.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_ltc_deal", "com.LTC.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_btc_future_trade_this_week", "com.BTCThisWeek.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_btc_future_trade_next_week", "com.BTCNextWeek.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_btc_future_trade_quarter", "com.BTCQuarter.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_ltc_future_trade_this_week", "com.LTCThisWeek.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_ltc_future_trade_next_week", "com.LTCNextWeek.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_ltc_future_trade_quarter", "com.LTCQuarter.tradeHistory", &kTradeHistoryKind, false},
    {"com", "vq_btc_depth_driven_200", "com.BTC.orderBook_Dot01", &kOrderBookKind, false},
    {"com", "vq_btc_depth_merge", "com.BTC.orderBook_Dot2", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_depth_driven_200", "com.LTC.orderBook_Dot001", &kOrderBookKind, false},
    {"com", "vq_ltc_depth_merge", "com.LTC.orderBook_Dot01", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_this_week_driven_200", "com.BTCThisWeek.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_btc_future_cny_depth_this_week_driven_200", "com.BTCThisWeek.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_btc_future_depth_merge_usd_this_week", "com.BTCThisWeek.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_merge_cny_this_week", "com.BTCThisWeek.orderBook_1cny", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_next_week_driven_200", "com.BTCNextWeek.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_btc_future_cny_depth_next_week_driven_200", "com.BTCNextWeek.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_btc_future_depth_merge_usd_next_week", "com.BTCNextWeek.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_merge_cny_next_week", "com.BTCNextWeek.orderBook_1cny", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_quarter_driven_200", "com.BTCQuarter.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_btc_future_cny_depth_quarter_driven_200", "com.BTCQuarter.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_btc_future_depth_merge_usd_quarter", "com.BTCQuarter.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_btc_future_depth_merge_cny_quarter", "com.BTCQuarter.orderBook_1cny", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_this_week_driven_200", "com.LTCThisWeek.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_ltc_future_cny_depth_this_week_driven_200", "com.LTCThisWeek.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_ltc_future_depth_merge_usd_this_week", "com.LTCThisWeek.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_merge_cny_this_week", "com.LTCThisWeek.orderBook_1cny", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_next_week_driven_200", "com.LTCNextWeek.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_ltc_future_cny_depth_next_week_driven_200", "com.LTCNextWeek.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_ltc_future_depth_merge_usd_next_week", "com.LTCNextWeek.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_merge_cny_next_week", "com.LTCNextWeek.orderBook_1cny", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_quarter_driven_200", "com.LTCQuarter.orderBook_0usd", &kOrderBookKind, false},
    {"com", "vq_ltc_future_cny_depth_quarter_driven_200", "com.LTCQuarter.orderBook_0cny", &kOrderBookKind, false},
    {"com", "vq_ltc_future_depth_merge_usd_quarter", "com.LTCQuarter.orderBook_1usd", &kOrderBookDepthMergeKind, false},
    {"com", "vq_ltc_future_depth_merge_cny_quarter", "com.LTCQuarter.orderBook_1cny", &kOrderBookDepthMergeKind, false},
};

// The columns are channel, key suffix and kind; there is no site column, so an account's
// connection gets all these rows whatever its site. Rows that share a kind are told apart by their
// channel text, from which the handler's state takes its coin or margin mode:
// "vq_info_future_ltc_position_4fix" means LTC with fixed margin, and without "_4fix" it means
// cross margin. Renaming a channel can therefore change how its payloads are applied as well as
// what is subscribed. The row count must match kAccountChannelCount, as in the market table.
const AccountChannelRow kAccountChannelTable[kAccountChannelCount] = {
    {"vq_info_btc_order", ".BTC.orderInfo", &kSpotOrderKind},
    {"vq_info_ltc_order", ".LTC.orderInfo", &kSpotOrderKind},
    {"vq_info_account", ".spotAccountInfo", &kSpotAccountKind},
    {"vq_info_future_btc_account_base", ".BTC.futuresAccountInfo", &kFuturesAccountKind},
    {"vq_info_future_btc_account_base_4fix", ".BTC.futuresAccountInfo4Fix", &kFuturesAccountKind},
    {"vq_info_future_ltc_account_base", ".LTC.futuresAccountInfo", &kFuturesAccountKind},
    {"vq_info_future_ltc_account_base_4fix", ".LTC.futuresAccountInfo4Fix", &kFuturesAccountKind},
    {"vq_info_future_btc_position", ".BTC.futuresPosition", &kFuturesPositionKind},
    {"vq_info_future_btc_position_4fix", ".BTC.futuresPosition4Fix", &kFuturesPositionKind},
    {"vq_info_future_ltc_position", ".LTC.futuresPosition", &kFuturesPositionKind},
    {"vq_info_future_ltc_position_4fix", ".LTC.futuresPosition4Fix", &kFuturesPositionKind},
    {"vq_info_future_btc_order", ".BTC.futuresOrder", &kFuturesOrderKind},
    {"vq_info_future_ltc_order", ".LTC.futuresOrder", &kFuturesOrderKind},
    {"vq_future_transfer", ".futuresTansfer", &kFuturesTransferKind},
    {"vq_future_change_bond", ".futuresChangeBond", &kFuturesChangeBondKind},
    {"vq_future_auto_margin", ".futuresAutoMargin", &kFuturesAutoMarginKind},
    {"vq_future_account_margin_mode", ".futuresBondModel", &kFuturesBondModelKind},
    {"vq_future_account_lever_rate", ".futuresLeverRate", &kFuturesLeverRateKind},
};

// Tells whether a name is a channel of either table, by an exact, case-sensitive comparison with
// each row. The site is not considered: "vq_btc_depth_merge_01" is accepted although only a "cn"
// row has it. An empty name matches no row and gives false.
bool isTableChannel(const std::string& channel) {
    const char* c = channel.c_str();
    // strcmp stops at the first NUL, so without this test a name with hidden trailing bytes would
    // pass. For "vq_btc_deal" followed by a NUL and an "x", size() is 13 but strlen gives 11, and
    // the name is refused.
    if (channel.size() != std::strlen(c)) return false;  // an embedded NUL names no channel
    const auto same = [c](const char* name) { return std::strcmp(name, c) == 0; };
    for (const MarketChannelRow& row : kMarketChannelTable)
        if (same(row.channel)) return true;
    for (const AccountChannelRow& row : kAccountChannelTable)
        if (same(row.channel)) return true;
    return false;
}

// The row supplies everything but the targets: its key is used unchanged, and its flag decides
// whether the handler starts subscribed.
std::shared_ptr<SioEventHandler> makeHandler(const MarketChannelRow& row, const SharedTargets& targets) {
    return row.kind->make(row.key, row.channel, row.subscribed, targets);
}

std::shared_ptr<SioEventHandler> makeHandler(const AccountChannelRow& row, const std::string& accountKey,
                                             const SharedTargets& targets) {
    // The suffix begins with its own dot, so it is appended directly: account key K and
    // ".BTC.orderInfo" give "K.BTC.orderInfo". Deliveries find their account through this key, so
    // accountKey must be the account's full name. Account handlers start subscribed, as a
    // connection is opened for the account that is becoming current;
    // AccountSioClientMap::setSubscribed() changes the flag later.
    return row.kind->make(accountKey + row.keySuffix, row.channel, true, targets);
}

}  // namespace SIO
}  // namespace Velmor
