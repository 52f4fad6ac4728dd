#include "push/ExchangeSioClientMap.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/TradeHistoryList.h"
#include "platform/win32/ThreadCheck.h"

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
    return SIO::makeHandler(row);
}

void ExchangeSioClientMap::build() {
    VELMOR_DCHECK_UI_THREAD();
    // The lists the deliveries publish into exist from the start (the managers fill them).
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
