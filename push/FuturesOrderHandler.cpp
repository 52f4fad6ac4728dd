#include "push/FuturesOrderHandler.h"

#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesOrderHandler);

FuturesOrderHandler::Result FuturesOrderHandler::decode(const rapidjson::Value& payload) {
    FuturesOrderDecode decoded = PushTargets::get().decodeOrder(payload);
    if (!decoded.order) return nullptr;
    return std::make_shared<FuturesOrderDecode>(std::move(decoded));
}

void FuturesOrderHandler::deliver(const Result& decoded) {
    if (!decoded || !decoded->order || !findPushedAccount(*this)) return;
    PushTargets& t = PushTargets::get();
    const std::string& accountKey = getKey().getPrefix(1);
    if (decoded->status == -1 || decoded->status == 2) {
        if (t.onFuturesOrderPushedRemove) t.onFuturesOrderPushedRemove(accountKey, isBtc_, decoded->order);
        if (t.onFuturesOrderHistoryPushed) t.onFuturesOrderHistoryPushed(accountKey, isBtc_, decoded->order);
        return;
    }
    const bool inHistory = t.futuresHistoryContains && t.futuresHistoryContains(accountKey, isBtc_, decoded->orderId);
    if (!inHistory && t.onFuturesOrderPendingPushed) t.onFuturesOrderPendingPushed(accountKey, isBtc_, decoded->order);
}

}  // namespace SIO
}  // namespace Velmor
