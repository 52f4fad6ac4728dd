/*
 * Turns each payload into a complete depth and publishes it to the book with the handler's full
 * key. The constructor fixes the row format and the price decimals, so decode reads only const
 * members; deliver looks the book up each time, since it can go between the two steps.
 */
#include "push/OrderBookDepthMergeHandler.h"

#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(OrderBookDepthMergeHandler);

namespace {
// A channel not listed here is decoded as futures rows, so a new spot channel must be added.
bool isSpotMergeChannel(const std::string& channel) {
    return channel == "vq_btc_depth_merge_01" || channel == "vq_btc_depth_merge" || channel == "vq_ltc_depth_merge";
}
}  // namespace

OrderBookDepthMergeHandler::OrderBookDepthMergeHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, false),
      isFutures_(!isSpotMergeChannel(channel)),
      priceDecimals_(NData::OrderBook::priceDecimalsOf(getFullKey())) {}

OrderBookDepthMergeHandler::Result OrderBookDepthMergeHandler::decode(const rapidjson::Value& payload) {
    return isFutures_ ? NData::OrderBookItemList::parseFutures(payload, priceDecimals_)
                      : NData::OrderBookItemList::parseSpotStrings(payload, priceDecimals_);
}

void OrderBookDepthMergeHandler::deliver(const Result& depth) {
    if (!depth) return;
    NData::OrderBookList* list = NData::OrderBookList::peekInstance();
    std::shared_ptr<NData::OrderBook> book = list ? list->find(getFullKey()) : nullptr;
    if (!book) return;  // nobody uses the book (any more)
    // Published before the manager is told, so whoever reacts to the notice finds this depth.
    book->publishShared(depth);
    if (NData::OrderBookManager* manager = NData::OrderBookManager::peekInstance())
        manager->notifyChanged(getFullKey());
}

}  // namespace SIO
}  // namespace Velmor
