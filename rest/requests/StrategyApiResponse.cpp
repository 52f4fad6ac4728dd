#include "rest/requests/StrategyApiResponse.h"

#include <string>

#include "rest/WideNumbers.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(StrategyApiResponse);

void StrategyApiResponse::parse(const rapidjson::Value& root, StrategyApiResponse& response) {
    // Only a code of 0 accepts: a reply without one (or not an object at all) is a refusal.
    response.success = false;
    if (const rapidjson::Value* code = Json::find(root, "errorCode")) {
        if (code->IsString()) {
            response.errorCode = readInt32(std::string(code->GetString(), code->GetStringLength()));
            response.success = response.errorCode == 0;
        } else if (code->IsInt()) {
            response.errorCode = code->GetInt();
            response.success = response.errorCode == 0;
        }
    }
    const rapidjson::Value* result = Json::find(root, "result");
    if (result && !result->IsTrue()) response.success = false;
}

}  // namespace API
}  // namespace Velmor
