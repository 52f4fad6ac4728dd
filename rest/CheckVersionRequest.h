#pragma once
// The newest version of the program.
// Public POST "api/checkVersion.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class CheckVersionResponse : public OS::Object {
    VELMOR_CLASS_ID(CheckVersionResponse, OS::Object)
public:
    int32_t resultCode = 0;
    std::wstring context;
    std::string md5;
    std::string path;
    std::string version;
};

class CheckVersionRequest : public PublicRequestKind<CheckVersionRequest, CheckVersionResponse> {
    VELMOR_CLASS_ID(CheckVersionRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    CheckVersionRequest();

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<CheckVersionResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
