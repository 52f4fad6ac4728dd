#pragma once
// Sets the futures account's auto-convert flag.
// Private POST "future/api/autoConvert.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class AutoConvertResponse : public ApiResponse {
    VELMOR_CLASS_ID(AutoConvertResponse, ApiResponse)
public:

};

class AutoConvertRequest : public PrivateRequestKind<AutoConvertRequest, AutoConvertResponse> {
    VELMOR_CLASS_ID(AutoConvertRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const AutoConvertParam& p);
        static std::shared_ptr<API::Url> create(const AutoConvertParam& p);
    };

    explicit AutoConvertRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<AutoConvertResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
