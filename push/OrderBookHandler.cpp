#include "push/OrderBookHandler.h"

#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "push/MarketKeys.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(OrderBookHandler);

OrderBookHandler::OrderBookHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, false), isSpot_(isSpotCoinKey(getKey().getPrefix(1))) {}

OrderBookHandler::Result OrderBookHandler::decode(const rapidjson::Value& payload) {
    if (!payload.IsObject()) throw OS::Exception();
    auto unityMember = payload.FindMember("unity");
    const bool unity = unityMember != payload.MemberEnd() && !unityMember->value.IsNull();

    NData::OrderBookList* list = NData::OrderBookList::getInstance();
    std::shared_ptr<NData::OrderBook> book = list ? list->find(getFullKey()) : nullptr;
    if (!book) throw OS::Exception();

    const uint32_t subscriptions = getSubscriptionCount();
    if (subscriptions != seenSubscriptions_) {
        seenSubscriptions_ = subscriptions;
        awaitingSnapshot_ = true;
        if (!depth_.bids.isEmpty() || !depth_.asks.isEmpty()) {
            depth_.bids.rows().clear();
            depth_.asks.rows().clear();
            showsStale_ = true;
        }
    }
    if (awaitingSnapshot_ && !unity) {
        if (!showsStale_) throw OS::Exception();  // an update of a stream not yet complete
        showsStale_ = false;
        book->publish(depth_);
        return book;
    }

    const int decimals = book->getPriceDecimals(false);
    auto update = isSpot_ ? NData::OrderBookItemList::parseSpot(payload, decimals)
                          : NData::OrderBookItemList::parseFutures(payload, decimals);
    awaitingSnapshot_ = awaitingSnapshot_ && !unity;
    showsStale_ = false;
    book->mergeAndPublish(depth_, *update, unity);
    return book;
}

void OrderBookHandler::deliver(const Result& book) {
    if (!book) return;
    if (NData::OrderBookManager* manager = NData::OrderBookManager::getInstance())
        manager->notifyChanged(getFullKey());
}

}  // namespace SIO
}  // namespace Velmor
