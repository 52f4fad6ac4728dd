/*
 * Leaves the parsing to the decoder in PushTargets and passes the decoded order back to a
 * PushTargets callback, provided an account is found for this handler.
 */
#include "push/FuturesOrderHandler.h"

#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesOrderHandler);

FuturesOrderHandler::Result FuturesOrderHandler::decode(const rapidjson::Value& payload) {
    FuturesOrderDecode decoded = PushTargets::get().decodeOrder(payload);
    // A result without an order becomes null, which deliver skips.
    if (!decoded.order) return nullptr;
    return std::make_shared<FuturesOrderDecode>(std::move(decoded));
}

void FuturesOrderHandler::deliver(const Result& decoded) {
    if (!decoded || !decoded->order || !findPushedAccount(*this)) return;
    PushTargets& t = PushTargets::get();
    if (t.onFuturesOrderPushed) t.onFuturesOrderPushed(getKey().getPrefix(1), isBtc_, decoded->order);
}

}  // namespace SIO
}  // namespace Velmor
