#pragma once
// Envelope of the strategy-order submits and cancels and of the futures trailing-order submit
// and cancel: only "errorCode" counts, sent as text; 0 means success.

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
    // of text is read directly. "result" and "resultCode" are not looked at.
    static void parse(const rapidjson::Value& root, StrategyApiResponse& response);
};

}  // namespace API
}  // namespace Velmor
