/*
 * Builds a price record straight from the pushed payload, leaving number and text handling to
 * readPrice, so a payload that is neither gives a record holding 0.
 */
#include "futures/FuturesEstimatedPrice.h"

#include "futures/FuturesJson.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesEstimatedPrice);

std::shared_ptr<FuturesEstimatedPrice> FuturesEstimatedPrice::fromJson(const std::string& key,
                                                                       const rapidjson::Value& payload) {
    auto record = std::make_shared<FuturesEstimatedPrice>(key);
    record->value = FuturesJson::readPrice(payload);
    return record;
}

}  // namespace NData
}  // namespace Velmor
