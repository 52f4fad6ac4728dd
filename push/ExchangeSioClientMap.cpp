#include "push/ExchangeSioClientMap.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/TradeHistoryList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace SIO {

ExchangeSioClientMap::~ExchangeSioClientMap() = default;

std::shared_ptr<SioEventHandler> ExchangeSioClientMap::makeHandler(const MarketChannelRow& row,
                                                                   const SharedTargets& targets) {
    return SIO::makeHandler(row, targets);
}

void ExchangeSioClientMap::build(const SharedTargets& targets) {
    VELMOR_DCHECK_UI_THREAD();
    if (size() > 0) return;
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
    for (const MarketChannelRow& row : kMarketChannelTable) get(row.site)->addHandler(makeHandler(row, targets));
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
