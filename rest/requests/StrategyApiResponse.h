#pragma once
// Envelope of the strategy-order submits and cancels and of the futures trailing-order submit
// and cancel: "errorCode", sent as text; only 0 means success.

#include "rest/requests/ApiResponse.h"

namespace Velmor {
namespace API {

class StrategyApiResponse : public ApiResponse {
    VELMOR_CLASS_ID(StrategyApiResponse, ApiResponse)
public:
    // "errorCode" present: its text read as a decimal integer (leading blanks and a sign
    // allowed, stops at the first non-digit) becomes errorCode, success = (code == 0). Text
    // without a leading number throws std::invalid_argument, a number beyond 32 bits
    // std::out_of_range; the exchange turns either into JSONException. A number sent instead
    // of text is read directly. A reply without a readable code, or with a "result" that is
    // not true, is not a success (code 0); "resultCode" is not looked at.
    static void parse(const rapidjson::Value& root, StrategyApiResponse& response);
};

}  // namespace API
}  // namespace Velmor
