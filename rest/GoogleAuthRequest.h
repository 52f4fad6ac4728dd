/*
 * Declares the request that submits the code and the object its reply is decoded into.
 * GoogleAuthTask runs the request and decides from the response whether the login goes on.
 */
#pragma once
// The second login step with a one-time code.
// Public POST "api/submitTotpCode.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// Derives from OS::Object and not from ApiResponse, so the outcome is held in its own two numbers.
class GoogleAuthResponse : public OS::Object {
    VELMOR_CLASS_ID(GoogleAuthResponse, OS::Object)
public:
    // 0 lets the login continue; GoogleAuthTask fails on any other value.
    int32_t resultCode = 0;
    // Matters with resultCode -2, where it is shown as the number of tries left.
    int32_t errorNum = 0;
    int32_t authTrade = 0;
    std::string realName;
    bool isSubUser = false;
    bool isBindIdentity = false;
    bool isUserDetail = false;
    bool isFuture = false;
    bool isVerifyEmail = false;
    bool isBindPhone = false;
    bool isSetTradePwd = false;
};

class GoogleAuthRequest : public PublicRequestKind<GoogleAuthRequest, GoogleAuthResponse> {
    VELMOR_CLASS_ID(GoogleAuthRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site, const std::string& code);
        static std::shared_ptr<API::Url> create(const std::string& site, const std::string& code);
    };

    GoogleAuthRequest();

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<GoogleAuthResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
