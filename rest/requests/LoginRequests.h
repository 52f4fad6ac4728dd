#pragma once
// The account-level calls of the login flow and the session refresh: the password login, the
// two-step code, the user information and the account configuration. The first three are
// public kinds: they send the cookies their task puts into the request's own store, not an
// account's.

#include <cstdint>
#include <string>

#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"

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

class GoogleAuthResponse : public OS::Object {
    VELMOR_CLASS_ID(GoogleAuthResponse, OS::Object)
public:
    int32_t resultCode = 0;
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

class UserInfoResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserInfoResponse, ApiResponse)
public:
    std::string nickName;
    int32_t tradePasswordRequired = 0;
    int64_t settingFlag = 0;  // bit set of account settings
};

class UserConfigResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserConfigResponse, ApiResponse)
public:
    int32_t tradePasswordEnabled = 0;
};

// Reads "resultCode", "errorNum" and "userSessionBean"; a reply without an integer
// "resultCode" fails to decode.
struct LoginKind : KindOf<LoginParam, LoginResponse> {
    static constexpr KindInfo info{"LoginRequest", "api/userLogin.do", HttpsExchange::kPost, Access::Public,
                                   Envelope::None};
    static constexpr Field<Param> fields[]{{"loginName", &Param::loginName}, {"password", &Param::password}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// Reads "resultCode", "errorNum" and "userSessionBean"; a reply without an integer
// "resultCode" fails to decode.
struct GoogleAuthKind : KindOf<GoogleAuthParam, GoogleAuthResponse> {
    static constexpr KindInfo info{"GoogleAuthRequest", "api/submitTotpCode.do", HttpsExchange::kPost,
                                   Access::Public, Envelope::None};
    static constexpr Field<Param> fields[]{{"totpCode", &Param::code}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// Reads "info"."config" whatever the envelope says.
struct UserInfoKind : KindOf<SiteParam, UserInfoResponse> {
    static constexpr KindInfo info{"UserInfoRequest", "api/userinfo.do", HttpsExchange::kPost, Access::Public,
                                   Envelope::Api};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// Reads "config" whatever the envelope says.
struct UserConfigKind : KindOf<SiteParam, UserConfigResponse> {
    static constexpr KindInfo info{"UserConfigRequest", "api/userConfig.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void read(const Json::Value& root, Response& r, const Context&);
};

using LoginRequest = Request<LoginKind>;
using GoogleAuthRequest = Request<GoogleAuthKind>;
using UserInfoRequest = Request<UserInfoKind>;
using UserConfigRequest = Request<UserConfigKind>;

extern template class Request<LoginKind>;
extern template class Request<GoogleAuthKind>;
extern template class Request<UserInfoKind>;
extern template class Request<UserConfigKind>;

}  // namespace API
}  // namespace Velmor
