#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

PushTargets& PushTargets::get() {
    // Never destroyed: a manager empties its entries when the exit registry destroys it, and
    // a network thread still decoding at exit may read the decoders.
    static PushTargets* targets = new PushTargets;
    return *targets;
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
