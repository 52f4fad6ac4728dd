#pragma once
// The envelope most replies share: whether the server accepted the call and, if not, its
// error code. Kind-specific content sits beside it in the subclasses.
//
// Threading: made and filled on a pool thread by the request's parseResponse, handed over by
// shared pointer and only read afterwards (UI thread).

#include <cstdint>

#include <rapidjson/document.h>

#include "core/Object.h"

namespace Velmor {
namespace API {

class ApiResponse : public OS::Object {
    VELMOR_CLASS_ID(ApiResponse, OS::Object)
public:
    ApiResponse() = default;

    // Reads the envelope of `root` into `response`:
    //  `root` not an object -> success false (no reply of the exchange's);
    //  "result" present     -> success = (value is the literal true);
    //  "resultCode" present -> success = (value == 0), overriding "result";
    //  "errorCode" present and success false -> errorCode = its value.
    static void parse(const rapidjson::Value& root, ApiResponse& response);

    bool isSuccess() const { return success; }
    int32_t getErrorCode() const { return errorCode; }

    bool success = true;
    int32_t errorCode = 0;
};

}  // namespace API
}  // namespace Velmor
