#include "rest/requests/ApiResponse.h"

#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(ApiResponse);

void ApiResponse::parse(const rapidjson::Value& root, ApiResponse& response) {
    // Only an object can accept a call: a maintenance page, an empty or cut body, an array or
    // null is never read as the exchange's yes.
    if (!root.IsObject()) {
        response.success = false;
        return;
    }
    const rapidjson::Value* result = Json::find(root, "result");
    if (result) response.success = result->IsTrue();
    // A "result" that is not true refuses, whatever "resultCode" says: a refusal is never
    // read as success.
    const bool refused = result && !result->IsTrue();
    int32_t resultCode;
    if (Json::readInt(root, "resultCode", resultCode)) response.success = resultCode == 0 && !refused;
    if (!response.success) Json::readInt(root, "errorCode", response.errorCode);
}

}  // namespace API
}  // namespace Velmor
