#include "push/ExchangeSioClientMap.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/TradeHistoryList.h"
#include "platform/win32/ThreadCheck.h"
#include "push/FuturesContractHandler.h"
#include "push/FuturesEstimatedPriceHandler.h"
#include "push/FuturesIndicesHandler.h"
#include "push/FuturesTickerHandler.h"
#include "push/OrderBookDepthMergeHandler.h"
#include "push/OrderBookHandler.h"
#include "push/SpotTickerHandler.h"
#include "push/TradeHistoryHandler.h"

namespace Velmor {
namespace SIO {

ExchangeSioClientMap::~ExchangeSioClientMap() {
    if (NData::MarketChannels::installed() == this) NData::MarketChannels::install(nullptr);
}

ExchangeSioClientMap* ExchangeSioClientMap::createInstance() {
    auto* map = new ExchangeSioClientMap();
    map->build();
    NData::MarketChannels::install(map);
    return map;
}

std::shared_ptr<SioEventHandler> ExchangeSioClientMap::makeHandler(const MarketChannelRow& row) {
    using K = MarketHandlerKind;
    switch (row.kind) {
    case K::SpotTicker: return std::make_shared<SpotTickerHandler>(row.key, row.channel, row.subscribed);
    case K::FuturesTicker: return std::make_shared<FuturesTickerHandler>(row.key, row.channel, row.subscribed);
    case K::TradeHistory: return std::make_shared<TradeHistoryHandler>(row.key, row.channel);
    case K::OrderBook: return std::make_shared<OrderBookHandler>(row.key, row.channel);
    case K::OrderBookDepthMerge: return std::make_shared<OrderBookDepthMergeHandler>(row.key, row.channel);
    case K::FuturesContract: return std::make_shared<FuturesContractHandler>(row.key, row.channel, row.subscribed);
    case K::FuturesIndices: return std::make_shared<FuturesIndicesHandler>(row.key, row.channel, row.subscribed);
    case K::FuturesEstimatedPrice:
        return std::make_shared<FuturesEstimatedPriceHandler>(row.key, row.channel, row.subscribed);
    }
    throw OS::Exception();
}

void ExchangeSioClientMap::build() {
    VELMOR_DCHECK_UI_THREAD();
    // The lists the handlers read while decoding on the network threads exist before the
    // first payload: one made lazily there would be made, and filled, off the UI thread.
    NData::CoinList::getInstance();
    NData::OrderBookList::getInstance();
    NData::TradeHistoryList::getInstance();
    for (const char* site : {"cn", "com"}) {
        auto client = std::make_shared<SioClient>(site, std::string());
        client->setKeepConnected(true);
        client->connect();
        put(site, client);
    }
    for (const MarketChannelRow& row : kMarketChannelTable) get(row.site)->addHandler(makeHandler(row));
}

std::shared_ptr<SioEventHandler> ExchangeSioClientMap::handlerOf(const std::string& key) const {
    NData::NamePath path(key);
    if (path.empty()) throw OS::Exception();
    return get(path.getPart(0))->getHandler(key);
}

void ExchangeSioClientMap::subscribe(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    handlerOf(key)->setSubscribed(true);
}

void ExchangeSioClientMap::unsubscribe(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    handlerOf(key)->setSubscribed(false);
}

}  // namespace SIO
}  // namespace Velmor
