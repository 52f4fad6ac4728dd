#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

PushTargets& PushTargets::get() {
    // Outlives every model that fills it (a static object, not a singleton of the exit
    // registry), so a manager can always empty its entries when it goes.
    static PushTargets targets;
    return targets;
}

void PushTargets::setPositionsDecoder(PositionsDecoder decoder) {
    auto p = decoder ? std::make_shared<const PositionsDecoder>(std::move(decoder)) : nullptr;
    std::lock_guard<std::mutex> g(decodersLock_);
    positionsDecoder_ = std::move(p);
}

void PushTargets::setOrderDecoder(OrderDecoder decoder) {
    auto p = decoder ? std::make_shared<const OrderDecoder>(std::move(decoder)) : nullptr;
    std::lock_guard<std::mutex> g(decodersLock_);
    orderDecoder_ = std::move(p);
}

PushTargets::Record PushTargets::decodePositions(const rapidjson::Value& payload, bool isBtc, int bondType) const {
    std::shared_ptr<const PositionsDecoder> d;
    {
        std::lock_guard<std::mutex> g(decodersLock_);
        d = positionsDecoder_;
    }
    return d ? (*d)(payload, isBtc, bondType) : nullptr;
}

FuturesOrderDecode PushTargets::decodeOrder(const rapidjson::Value& payload) const {
    std::shared_ptr<const OrderDecoder> d;
    {
        std::lock_guard<std::mutex> g(decodersLock_);
        d = orderDecoder_;
    }
    return d ? (*d)(payload) : FuturesOrderDecode();
}

}  // namespace SIO
}  // namespace Velmor
