#pragma once
// The futures index of a currency (pushed for the "com" site), kept per contract coin.
//
// Threading: fromJson runs on a push thread and makes a new record.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "futures/FuturesPriceRecord.h"

namespace Velmor {
namespace NData {

class FuturesIndices : public FuturesPriceRecord {
    VELMOR_CLASS_ID(FuturesIndices, FuturesPriceRecord)
public:
    using FuturesPriceRecord::FuturesPriceRecord;
    // A record named by key whose value is the payload's "futureIndex" (a number or a
    // numeric text); 0 without it.
    static std::shared_ptr<FuturesIndices> fromJson(const std::string& key, const rapidjson::Value& payload);
};

}  // namespace NData
}  // namespace Velmor
