/*
 * Takes one number out of a JSON object and carries it as a price record to a PushTargets
 * callback. A null record means no change and ends in deliver.
 */
#include "push/FuturesIndicesHandler.h"

#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesIndicesHandler);
VELMOR_DEFINE_CLASS_ID(FuturesPriceDecode);

FuturesIndicesHandler::FuturesIndicesHandler(const std::string& key, const std::string& channel, bool subscribed)
    : AbstractSioEventHandler(key, channel, subscribed), isBtc_(key.find("BTC") != std::string::npos) {}

FuturesIndicesHandler::Result FuturesIndicesHandler::decode(const rapidjson::Value& payload) {
    // FindMember may only be called on an object, so this test comes first.
    if (!payload.IsObject()) throw OS::Exception();
    auto index = payload.FindMember("futureIndex");
    // Without the member there is no index to show: the last one stays.
    if (index == payload.MemberEnd()) return nullptr;
    // A member that is present but not a number is an error: {} gives null, while {"futureIndex":
    // null} throws.
    if (!index->value.IsNumber()) throw OS::Exception();
    return std::make_shared<FuturesPriceDecode>(getFullKey(), index->value.GetDouble());
}

void FuturesIndicesHandler::deliver(const Result& price) {
    PushTargets& targets = PushTargets::get();
    if (price && targets.updateFuturesIndex) targets.updateFuturesIndex(isBtc_, price->value);
}

}  // namespace SIO
}  // namespace Velmor
