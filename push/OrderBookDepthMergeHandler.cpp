#include "push/OrderBookDepthMergeHandler.h"

#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(OrderBookDepthMergeHandler);

namespace {
bool isSpotMergeChannel(const std::string& channel) {
    return channel == "vq_btc_depth_merge_01" || channel == "vq_btc_depth_merge" || channel == "vq_ltc_depth_merge";
}
}  // namespace

OrderBookDepthMergeHandler::OrderBookDepthMergeHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, false), isFutures_(!isSpotMergeChannel(channel)) {}

OrderBookDepthMergeHandler::Result OrderBookDepthMergeHandler::decode(const rapidjson::Value& payload) {
    NData::OrderBookList* list = NData::OrderBookList::getInstance();
    std::shared_ptr<NData::OrderBook> book = list ? list->find(getFullKey()) : nullptr;
    if (!book) throw OS::Exception();
    if (isFutures_)
        book->publishFuturesDepth(payload);
    else
        book->publishSpotDepth(payload);
    return book;
}

void OrderBookDepthMergeHandler::deliver(const Result& book) {
    if (!book) return;
    if (NData::OrderBookManager* manager = NData::OrderBookManager::getInstance())
        manager->notifyChanged(getFullKey());
}

}  // namespace SIO
}  // namespace Velmor
