#pragma once
// The channels the push servers carry, as the client registers them: the market channel
// table of the two site connections (59 rows) and the account channel table of every
// account connection (18 rows). Rows are registered in table order.
//
// Threading: constant data.

#include <cstddef>
#include <string>

namespace Velmor {
namespace SIO {

enum class MarketHandlerKind {
    SpotTicker,
    FuturesTicker,
    TradeHistory,
    OrderBook,
    OrderBookDepthMerge,
    FuturesContract,
    FuturesIndices,
    FuturesEstimatedPrice,
};

struct MarketChannelRow {
    const char* site;     // "cn" or "com"
    const char* channel;  // the push channel
    const char* key;      // the key of the model object the channel feeds
    MarketHandlerKind kind;
    bool subscribed;      // subscribed from the start (else on demand)
};

constexpr std::size_t kMarketChannelCount = 59;
extern const MarketChannelRow kMarketChannelTable[kMarketChannelCount];

enum class AccountHandlerKind {
    SpotOrder,
    SpotAccount,
    FuturesAccount,
    FuturesPosition,
    FuturesOrder,
    FuturesTransfer,
    FuturesChangeBond,
    FuturesAutoMargin,
    FuturesBondModel,
    FuturesLeverRate,
};

struct AccountChannelRow {
    const char* channel;
    const char* keySuffix;  // appended to the account key
    AccountHandlerKind kind;
};

constexpr std::size_t kAccountChannelCount = 18;
extern const AccountChannelRow kAccountChannelTable[kAccountChannelCount];

// Whether a channel name is one of either table (the only names the client ever sends).
bool isTableChannel(const std::string& channel);

}  // namespace SIO
}  // namespace Velmor
