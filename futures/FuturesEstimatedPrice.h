#pragma once
// The estimated delivery price of a currency's this-week contract (pushed for the "com"
// site).
//
// Threading: fromJson runs on a push thread and makes a new record.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "futures/FuturesPriceRecord.h"

namespace Velmor {
namespace NData {

class FuturesEstimatedPrice : public FuturesPriceRecord {
    VELMOR_CLASS_ID(FuturesEstimatedPrice, FuturesPriceRecord)
public:
    using FuturesPriceRecord::FuturesPriceRecord;
    // A record named by key whose value is the payload itself (a number or a numeric text);
    // 0 for anything else.
    static std::shared_ptr<FuturesEstimatedPrice> fromJson(const std::string& key, const rapidjson::Value& payload);
};

}  // namespace NData
}  // namespace Velmor
