/*
 * Defines the user configuration call and its reply, which adds one setting to the common
 * envelope. The nested Url is built from the site alone, and parseResponse returns as an
 * OS::Object what decode returns with its exact type.
 */
#pragma once
// The account configuration.
// Private POST "api/userConfig.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class UserConfigResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserConfigResponse, ApiResponse)
public:
    // Stays 0 when the reply has no "config" object, so 0 alone does not prove that the server
    // sent it.
    int32_t tradePasswordEnabled = 0;
};

class UserConfigRequest : public PrivateRequestKind<UserConfigRequest, UserConfigResponse> {
    VELMOR_CLASS_ID(UserConfigRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    explicit UserConfigRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<UserConfigResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
