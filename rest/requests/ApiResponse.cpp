#include "rest/requests/ApiResponse.h"

#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(ApiResponse);

void ApiResponse::parse(const rapidjson::Value& root, ApiResponse& response) {
    if (const rapidjson::Value* result = Json::find(root, "result"))
        response.success = result->IsTrue();
    int32_t resultCode;
    if (Json::readInt(root, "resultCode", resultCode)) response.success = resultCode == 0;
    if (!response.success) Json::readInt(root, "errorCode", response.errorCode);
}

}  // namespace API
}  // namespace Velmor
