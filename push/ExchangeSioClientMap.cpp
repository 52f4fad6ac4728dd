/*
 * Builds the two site connections and finds the handler behind a model key. build() has to run
 * before subscribe, unsubscribe or forgetStream, since these look up the connection by the first
 * part of the key and then the handler by the whole key. Link changes travel the other way,
 * through the followers, into MarketFeeds.
 */
#include "push/ExchangeSioClientMap.h"

#include "core/NamePath.h"
#include "model/CoinList.h"
#include "model/MarketFeeds.h"
#include "model/OrderBookList.h"
#include "model/TradeHistoryList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace SIO {

ExchangeSioClientMap::~ExchangeSioClientMap() {
    // The followers go first, so no later link change can set a mark again once the loop has
    // cleared it.
    linkFollowers_.clear();
    const auto sites = getKeys();
    for (int i = 0; i < sites->size(); ++i) NData::MarketFeeds::instance().setSiteFailing(sites->get(i), false);
}

bool ExchangeSioClientMap::keepsFailing(const SioClient& site) {
    switch (site.getState()) {
        case SIO_NEW:
        case SIO_OPEN:
            return false;
        case SIO_FAILED:
            return true;
        // Any other state, closed among them, is judged by its retries: at 2 the site is not yet
        // failing, at 3 it is.
        default:
            return site.getRetryCount() >= kRetriesBeforeCannotLoad;
    }
}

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
        // Subscribed before connect(), so the follower sees the link's changes from the first
        // attempt on.
        linkFollowers_.push_back(client->linkListeners.subscribe([code = std::string(site)](SioClient& c) {
            NData::MarketFeeds::instance().setSiteFailing(code, keepsFailing(c));
            if (c.getState() == SIO_OPEN) NData::MarketFeeds::instance().noteSiteOpened(code);
        }));
        client->connect();
        put(site, client);
    }
    for (const MarketChannelRow& row : kMarketChannelTable) get(row.site)->addHandler(makeHandler(row, targets));
}

std::shared_ptr<SioEventHandler> ExchangeSioClientMap::handlerOf(const std::string& key) const {
    NData::NamePath path(key);
    // An empty key has no first part to name a site, so it is refused before getPart(0).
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

void ExchangeSioClientMap::forgetStream(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    handlerOf(key)->forgetStream();
}

}  // namespace SIO
}  // namespace Velmor
