#include "push/ChannelTables.h"

#include <cstring>

namespace Velmor {
namespace SIO {

using M = MarketHandlerKind;
using A = AccountHandlerKind;

const MarketChannelRow kMarketChannelTable[kMarketChannelCount] = {
    {"cn", "vq_btc_ticker", "cn.BTC.ticker", M::SpotTicker, true},
    {"cn", "vq_ltc_ticker", "cn.LTC.ticker", M::SpotTicker, true},
    {"cn", "vq_btc_deal", "cn.BTC.tradeHistory", M::TradeHistory, false},
    {"cn", "vq_ltc_deal", "cn.LTC.tradeHistory", M::TradeHistory, false},
    {"cn", "vq_btc_depth_driven_200", "cn.BTC.orderBook_Dot01", M::OrderBook, false},
    {"cn", "vq_btc_depth_merge_01", "cn.BTC.orderBook_Dot1", M::OrderBookDepthMerge, false},
    {"cn", "vq_btc_depth_merge", "cn.BTC.orderBook_1", M::OrderBookDepthMerge, false},
    {"cn", "vq_ltc_depth_driven_200", "cn.LTC.orderBook_Dot01", M::OrderBook, false},
    {"cn", "vq_ltc_depth_merge", "cn.LTC.orderBook_Dot1", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_contract", "com.BTC.futuresContract", M::FuturesContract, true},
    {"com", "vq_ltc_future_contract", "com.LTC.futuresContract", M::FuturesContract, true},
    {"com", "vq_btc_ticker", "com.BTC.ticker", M::SpotTicker, true},
    {"com", "vq_ltc_ticker", "com.LTC.ticker", M::SpotTicker, true},
    {"com", "vq_btc_future_ticker_this_week", "com.BTCThisWeek.ticker", M::FuturesTicker, true},
    {"com", "vq_btc_future_ticker_next_week", "com.BTCNextWeek.ticker", M::FuturesTicker, true},
    {"com", "vq_btc_future_ticker_quarter", "com.BTCQuarter.ticker", M::FuturesTicker, true},
    {"com", "vq_ltc_future_ticker_this_week", "com.LTCThisWeek.ticker", M::FuturesTicker, true},
    {"com", "vq_ltc_future_ticker_next_week", "com.LTCNextWeek.ticker", M::FuturesTicker, true},
    {"com", "vq_ltc_future_ticker_quarter", "com.LTCQuarter.ticker", M::FuturesTicker, true},
    {"com", "vq_btc_future_index", "com.BTC.futuresIndex", M::FuturesIndices, true},
    {"com", "vq_ltc_future_index", "com.LTC.futuresIndex", M::FuturesIndices, true},
    {"com", "vq_btc_future_estimated_price", "com.BTC.futresEstimatedPrice", M::FuturesEstimatedPrice, true},
    {"com", "vq_ltc_future_estimated_price", "com.LTC.futresEstimatedPrice", M::FuturesEstimatedPrice, true},
    {"com", "vq_btc_deal", "com.BTC.tradeHistory", M::TradeHistory, false},
    {"com", "vq_ltc_deal", "com.LTC.tradeHistory", M::TradeHistory, false},
    {"com", "vq_btc_future_trade_this_week", "com.BTCThisWeek.tradeHistory", M::TradeHistory, false},
    {"com", "vq_btc_future_trade_next_week", "com.BTCNextWeek.tradeHistory", M::TradeHistory, false},
    {"com", "vq_btc_future_trade_quarter", "com.BTCQuarter.tradeHistory", M::TradeHistory, false},
    {"com", "vq_ltc_future_trade_this_week", "com.LTCThisWeek.tradeHistory", M::TradeHistory, false},
    {"com", "vq_ltc_future_trade_next_week", "com.LTCNextWeek.tradeHistory", M::TradeHistory, false},
    {"com", "vq_ltc_future_trade_quarter", "com.LTCQuarter.tradeHistory", M::TradeHistory, false},
    {"com", "vq_btc_depth_driven_200", "com.BTC.orderBook_Dot01", M::OrderBook, false},
    {"com", "vq_btc_depth_merge", "com.BTC.orderBook_Dot2", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_depth_driven_200", "com.LTC.orderBook_Dot001", M::OrderBook, false},
    {"com", "vq_ltc_depth_merge", "com.LTC.orderBook_Dot01", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_this_week_driven_200", "com.BTCThisWeek.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_btc_future_cny_depth_this_week_driven_200", "com.BTCThisWeek.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_btc_future_depth_merge_usd_this_week", "com.BTCThisWeek.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_merge_cny_this_week", "com.BTCThisWeek.orderBook_1cny", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_next_week_driven_200", "com.BTCNextWeek.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_btc_future_cny_depth_next_week_driven_200", "com.BTCNextWeek.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_btc_future_depth_merge_usd_next_week", "com.BTCNextWeek.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_merge_cny_next_week", "com.BTCNextWeek.orderBook_1cny", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_quarter_driven_200", "com.BTCQuarter.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_btc_future_cny_depth_quarter_driven_200", "com.BTCQuarter.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_btc_future_depth_merge_usd_quarter", "com.BTCQuarter.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_btc_future_depth_merge_cny_quarter", "com.BTCQuarter.orderBook_1cny", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_this_week_driven_200", "com.LTCThisWeek.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_ltc_future_cny_depth_this_week_driven_200", "com.LTCThisWeek.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_ltc_future_depth_merge_usd_this_week", "com.LTCThisWeek.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_merge_cny_this_week", "com.LTCThisWeek.orderBook_1cny", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_next_week_driven_200", "com.LTCNextWeek.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_ltc_future_cny_depth_next_week_driven_200", "com.LTCNextWeek.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_ltc_future_depth_merge_usd_next_week", "com.LTCNextWeek.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_merge_cny_next_week", "com.LTCNextWeek.orderBook_1cny", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_quarter_driven_200", "com.LTCQuarter.orderBook_0usd", M::OrderBook, false},
    {"com", "vq_ltc_future_cny_depth_quarter_driven_200", "com.LTCQuarter.orderBook_0cny", M::OrderBook, false},
    {"com", "vq_ltc_future_depth_merge_usd_quarter", "com.LTCQuarter.orderBook_1usd", M::OrderBookDepthMerge, false},
    {"com", "vq_ltc_future_depth_merge_cny_quarter", "com.LTCQuarter.orderBook_1cny", M::OrderBookDepthMerge, false},
};

const AccountChannelRow kAccountChannelTable[kAccountChannelCount] = {
    {"vq_info_btc_order", ".BTC.orderInfo", A::SpotOrder},
    {"vq_info_ltc_order", ".LTC.orderInfo", A::SpotOrder},
    {"vq_info_account", ".spotAccountInfo", A::SpotAccount},
    {"vq_info_future_btc_account_base", ".BTC.futuresAccountInfo", A::FuturesAccount},
    {"vq_info_future_btc_account_base_4fix", ".BTC.futuresAccountInfo4Fix", A::FuturesAccount},
    {"vq_info_future_ltc_account_base", ".LTC.futuresAccountInfo", A::FuturesAccount},
    {"vq_info_future_ltc_account_base_4fix", ".LTC.futuresAccountInfo4Fix", A::FuturesAccount},
    {"vq_info_future_btc_position", ".BTC.futuresPosition", A::FuturesPosition},
    {"vq_info_future_btc_position_4fix", ".BTC.futuresPosition4Fix", A::FuturesPosition},
    {"vq_info_future_ltc_position", ".LTC.futuresPosition", A::FuturesPosition},
    {"vq_info_future_ltc_position_4fix", ".LTC.futuresPosition4Fix", A::FuturesPosition},
    {"vq_info_future_btc_order", ".BTC.futuresOrder", A::FuturesOrder},
    {"vq_info_future_ltc_order", ".LTC.futuresOrder", A::FuturesOrder},
    {"vq_future_transfer", ".futuresTansfer", A::FuturesTransfer},
    {"vq_future_change_bond", ".futuresChangeBond", A::FuturesChangeBond},
    {"vq_future_auto_margin", ".futuresAutoMargin", A::FuturesAutoMargin},
    {"vq_future_account_margin_mode", ".futuresBondModel", A::FuturesBondModel},
    {"vq_future_account_lever_rate", ".futuresLeverRate", A::FuturesLeverRate},
};

bool isTableChannel(const std::string& channel) {
    const char* c = channel.c_str();
    if (channel.size() != std::strlen(c)) return false;  // an embedded NUL names no channel
    const auto same = [c](const char* name) { return std::strcmp(name, c) == 0; };
    for (const MarketChannelRow& row : kMarketChannelTable)
        if (same(row.channel)) return true;
    for (const AccountChannelRow& row : kAccountChannelTable)
        if (same(row.channel)) return true;
    return false;
}

}  // namespace SIO
}  // namespace Velmor
