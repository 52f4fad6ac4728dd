#pragma once
// The channels the push servers carry, as the client registers them: the market channel
// table of the two site connections (59 rows) and the account channel table of every
// account connection (18 rows). Each row names its channel, the key (or, for an account, the
// key suffix) of the model object it feeds and its kind, which decodes a payload to plain
// data on the network thread and delivers it on the UI thread. Rows are registered in table
// order.
//
// Threading: constant data.

#include <cstddef>
#include <memory>
#include <string>

namespace Velmor {
namespace SIO {

class SioEventHandler;
class PushTargets;
using SharedTargets = std::shared_ptr<const PushTargets>;

// What a row's kind is: the handler class it makes (see MarketChannelKinds.h and
// AccountChannelKinds.h for what each decodes and delivers).
struct ChannelKindInfo {
    const char* handlerClass;  // for example "SpotTickerHandler"
    std::shared_ptr<SioEventHandler> (*make)(const std::string& key, const std::string& channel, bool subscribed,
                                             const SharedTargets& targets);
};

extern const ChannelKindInfo kSpotTickerKind, kFuturesTickerKind, kTradeHistoryKind, kOrderBookKind,
    kOrderBookDepthMergeKind, kFuturesContractKind, kFuturesIndicesKind, kFuturesEstimatedPriceKind;
extern const ChannelKindInfo kSpotOrderKind, kSpotAccountKind, kFuturesAccountKind, kFuturesTransferKind,
    kFuturesPositionKind, kFuturesOrderKind, kFuturesChangeBondKind, kFuturesAutoMarginKind, kFuturesBondModelKind,
    kFuturesLeverRateKind;

struct MarketChannelRow {
    const char* site;     // "cn" or "com"
    const char* channel;  // the push channel
    const char* key;      // the key of the model object the channel feeds
    const ChannelKindInfo* kind;
    bool subscribed;      // subscribed from the start (else on demand)
};

constexpr std::size_t kMarketChannelCount = 59;
extern const MarketChannelRow kMarketChannelTable[kMarketChannelCount];

struct AccountChannelRow {
    const char* channel;
    const char* keySuffix;  // appended to the account key
    const ChannelKindInfo* kind;  // every account handler starts subscribed
};

constexpr std::size_t kAccountChannelCount = 18;
extern const AccountChannelRow kAccountChannelTable[kAccountChannelCount];

// Whether a channel name is one of either table (the only names the client ever sends).
bool isTableChannel(const std::string& channel);

// The handler of a row (an account row's for an account key), delivering to targets.
std::shared_ptr<SioEventHandler> makeHandler(const MarketChannelRow& row, const SharedTargets& targets);
std::shared_ptr<SioEventHandler> makeHandler(const AccountChannelRow& row, const std::string& accountKey,
                                             const SharedTargets& targets);

}  // namespace SIO
}  // namespace Velmor
