/*
 * Turns a bare JSON number into a price record and hands its value to a PushTargets callback, with
 * a coin flag fixed at construction.
 */
#include "push/FuturesEstimatedPriceHandler.h"

#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesEstimatedPriceHandler);

// The search is case-sensitive: a key holding "BTC" sets the flag, one holding only "btc" does
// not.
FuturesEstimatedPriceHandler::FuturesEstimatedPriceHandler(const std::string& key, const std::string& channel,
                                                           bool subscribed)
    : AbstractSioEventHandler(key, channel, subscribed), isBtc_(key.find("BTC") != std::string::npos) {}

FuturesEstimatedPriceHandler::Result FuturesEstimatedPriceHandler::decode(const rapidjson::Value& payload) {
    if (!payload.IsNumber()) throw OS::Exception();
    return std::make_shared<FuturesPriceDecode>(getFullKey(), payload.GetDouble());
}

void FuturesEstimatedPriceHandler::deliver(const Result& price) {
    PushTargets& targets = PushTargets::get();
    // With no callback set, the price is dropped.
    if (price && targets.updateFuturesEstimatedPrice) targets.updateFuturesEstimatedPrice(isBtc_, price->value);
}

}  // namespace SIO
}  // namespace Velmor
