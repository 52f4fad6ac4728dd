/*
 * Builds an index record from a pushed object; a payload that is no object, or lacks the member,
 * still yields a record, with its value left as constructed.
 */
#include "futures/FuturesIndices.h"

#include "futures/FuturesJson.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesIndices);

std::shared_ptr<FuturesIndices> FuturesIndices::fromJson(const std::string& key, const rapidjson::Value& payload) {
    auto record = std::make_shared<FuturesIndices>(key);
    if (payload.IsObject()) {
        const auto it = payload.FindMember("futureIndex");
        if (it != payload.MemberEnd()) record->value = FuturesJson::readPrice(it->value);
    }
    return record;
}

}  // namespace NData
}  // namespace Velmor
