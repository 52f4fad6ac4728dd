#include "futures/FuturesOrderDecoders.h"

#include "futures/FuturesOrderList.h"
#include "futures/FuturesTrailOrder.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace NData {

void putFuturesOrderDecoders(API::TradingRecordDecoders& d) {
    d.futuresOrders = [](const rapidjson::Value* orders) -> std::shared_ptr<OS::Object> {
        return FuturesOrderList::decodeRest(orders);
    };
    // Elements that are not objects make no order, as in decodeRest.
    d.futuresOrdersReader = [] {
        return std::make_unique<API::ListReader<FuturesOrder, FuturesOrderList, true>>();
    };
    d.futuresTrailOrders = [](const rapidjson::Value* trackList) -> std::shared_ptr<OS::Object> {
        return FuturesTrailOrderList::decodeRest(trackList);
    };
}

}  // namespace NData
}  // namespace Velmor
