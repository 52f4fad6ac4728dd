/*
 * Keeps a running depth from snapshots and updates, and hands a copy of it to the UI thread after
 * each accepted payload. decode alone changes the depth and the resubscription flags; deliver
 * touches only the copy and the model.
 */
#include "push/OrderBookHandler.h"

#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "push/MarketKeys.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(OrderBookHandler);

OrderBookHandler::OrderBookHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, false),
      isSpot_(isSpotCoinKey(getKey().getPrefix(1))),
      priceDecimals_(NData::OrderBook::priceDecimalsOf(getFullKey())) {}

OrderBookHandler::Result OrderBookHandler::decode(const rapidjson::Value& payload) {
    if (!payload.IsObject()) throw OS::Exception();
    auto unityMember = payload.FindMember("unity");
    const bool unity = unityMember != payload.MemberEnd() && !unityMember->value.IsNull();

    const uint32_t subscriptions = getSubscriptionCount();
    // The seen count starts at 0, so a first subscription counted as 1 waits for its "unity" too.
    if (subscriptions != seenSubscriptions_) {
        seenSubscriptions_ = subscriptions;
        awaitingSnapshot_ = true;
        if (!depth_.bids.isEmpty() || !depth_.asks.isEmpty()) {
            depth_.bids.rows().clear();
            depth_.asks.rows().clear();
            showsStale_ = true;
        }
    }
    // After a resubscription with levels held, the first update yields one empty depth that clears
    // the book, and later updates throw until "unity" comes. If "unity" comes first, it replaces
    // the old levels directly.
    if (awaitingSnapshot_ && !unity) {
        if (!showsStale_) throw OS::Exception();  // an update of a stream not yet complete
        showsStale_ = false;
        return std::make_shared<NData::OrderBookItemList>(depth_);
    }

    auto update = isSpot_ ? NData::OrderBookItemList::parseSpot(payload, priceDecimals_)
                          : NData::OrderBookItemList::parseFutures(payload, priceDecimals_);
    // Changed only after the parse: a "unity" payload that throws there leaves the handler still
    // waiting.
    awaitingSnapshot_ = awaitingSnapshot_ && !unity;
    showsStale_ = false;
    depth_.mergeUpdate(*update, unity);
    // A copy, because depth_ goes on changing on the network thread while the UI thread reads the
    // snapshot.
    return std::make_shared<NData::OrderBookItemList>(depth_);
}

void OrderBookHandler::deliver(const Result& snapshot) {
    if (!snapshot) return;
    NData::OrderBookList* list = NData::OrderBookList::peekInstance();
    std::shared_ptr<NData::OrderBook> book = list ? list->find(getFullKey()) : nullptr;
    if (!book) return;  // nobody uses the book (any more)
    book->publishShared(snapshot);
    if (NData::OrderBookManager* manager = NData::OrderBookManager::peekInstance())
        manager->notifyChanged(getFullKey());
}

}  // namespace SIO
}  // namespace Velmor
