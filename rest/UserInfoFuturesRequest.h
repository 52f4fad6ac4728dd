#pragma once
// The balances and settings of the futures account.
// Private POST "future/api/userinfo.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class UserInfoFuturesResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserInfoFuturesResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> account;  // futures account record "temp"
};

class UserInfoFuturesRequest : public PrivateRequestKind<UserInfoFuturesRequest, UserInfoFuturesResponse> {
    VELMOR_CLASS_ID(UserInfoFuturesRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    explicit UserInfoFuturesRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<UserInfoFuturesResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
