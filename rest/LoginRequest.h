#pragma once
// The password login. The password is sent only in the form body and never kept.
// Public POST "api/userLogin.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class LoginResponse : public OS::Object {
    VELMOR_CLASS_ID(LoginResponse, OS::Object)
public:
    int32_t resultCode = 0;
    int32_t errorNum = 5;  // remaining tries
    bool isSetTradePwd = true;
    bool isFuture = false;
};

class LoginRequest : public PublicRequestKind<LoginRequest, LoginResponse> {
    VELMOR_CLASS_ID(LoginRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site, const std::string& loginName, const std::string& password);
        static std::shared_ptr<API::Url> create(const std::string& site, const std::string& loginName, const std::string& password);
    };

    LoginRequest();

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<LoginResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
