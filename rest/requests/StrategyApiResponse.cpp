#include "rest/requests/StrategyApiResponse.h"

#include <string>

#include "rest/WideNumbers.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(StrategyApiResponse);

void StrategyApiResponse::parse(const rapidjson::Value& root, StrategyApiResponse& response) {
    const rapidjson::Value* code = Json::find(root, "errorCode");
    if (!code) return;
    int32_t value;
    if (code->IsString()) {
        value = readInt32(std::string(code->GetString(), code->GetStringLength()));
    } else if (code->IsInt()) {
        value = code->GetInt();
    } else {
        return;  // neither text nor an integer: treated as absent
    }
    response.errorCode = value;
    response.success = value == 0;
}

}  // namespace API
}  // namespace Velmor
