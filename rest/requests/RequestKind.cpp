#include "rest/requests/RequestKind.h"

namespace Velmor {
namespace API {

bool hasExplicitOutcome(const rapidjson::Value& root, Envelope envelope) {
    if (!root.IsObject()) return false;
    const Json::Value* result = Json::find(root, "result");
    // A "result" of another type than a boolean is not an answer of the exchange's.
    if (result && !result->IsBool()) return false;
    switch (envelope) {
        case Envelope::Api: {
            const Json::Value* code = Json::find(root, "resultCode");
            if (code && !code->IsInt()) return false;
            return result != nullptr || code != nullptr;
        }
        case Envelope::Strategy: {
            const Json::Value* code = Json::find(root, "errorCode");
            return code != nullptr && (code->IsString() || code->IsInt());
        }
        case Envelope::None:
            break;
    }
    return true;
}

}  // namespace API
}  // namespace Velmor
