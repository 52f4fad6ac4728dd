#pragma once
// The user information that completes a login and is refreshed hourly; sent with the cookies its task gives it.
// Public POST "api/userinfo.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class UserInfoResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserInfoResponse, ApiResponse)
public:
    std::string nickName;
    int32_t tradePasswordRequired = 0;
    int64_t settingFlag = 0;  // bit set of account settings
};

class UserInfoRequest : public PublicRequestKind<UserInfoRequest, UserInfoResponse> {
    VELMOR_CLASS_ID(UserInfoRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    UserInfoRequest();

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<UserInfoResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
