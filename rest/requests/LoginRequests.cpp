/*
 * Decodes the replies of the login flow and the account settings. The two login steps have no
 * envelope to report failure, so their reads throw when the result code is missing; the two
 * settings reads treat absent members as defaults instead. Session details are optional in both
 * login steps.
 */
#include "rest/requests/LoginRequests.h"

#include <stdexcept>

#include "core/StringUtil.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(LoginResponse);
VELMOR_DEFINE_CLASS_ID(GoogleAuthResponse);
VELMOR_DEFINE_CLASS_ID(UserInfoResponse);
VELMOR_DEFINE_CLASS_ID(UserConfigResponse);

template class Request<LoginKind>;
template class Request<GoogleAuthKind>;
template class Request<UserInfoKind>;
template class Request<UserConfigKind>;

// A reply that does not say how the login went is no answer at all: without its result code
// it would read as an accepted login (the code's default), so it fails to decode instead.
void LoginKind::read(const Json::Value& root, Response& r, const Context&) {
    // A body that is not JSON arrives as a null root and stops here; without this check it would
    // still fail below, but with the message about a missing code.
    Json::requireObject(root);
    if (!Json::readInt(root, "resultCode", r.resultCode)) throw std::runtime_error("the login reply has no result code");
    Json::readInt(root, "errorNum", r.errorNum);
    if (const rapidjson::Value* bean = Json::findObject(root, "userSessionBean")) {
        // The default survives only when the member is absent: without "isSetTradePwd" the flag
        // stays true, while a present value other than the literal true, such as 1 or null, makes
        // it false.
        Json::readTrue(*bean, "isSetTradePwd", r.isSetTradePwd);
        Json::readTrue(*bean, "isFuture", r.isFuture);
    }
}

// The same for the two-step code: no result code, no accepted code.
void GoogleAuthKind::read(const Json::Value& root, Response& r, const Context&) {
    Json::requireObject(root);
    if (!Json::readInt(root, "resultCode", r.resultCode)) throw std::runtime_error("the code's reply has no result code");
    Json::readInt(root, "errorNum", r.errorNum);
    if (const rapidjson::Value* bean = Json::findObject(root, "userSessionBean")) {
        Json::readInt(*bean, "authTrade", r.authTrade);
        std::string name;
        // Converted through a temporary, so an absent or non-string name leaves realName empty.
        if (Json::readString(*bean, "realName", name)) r.realName = Util::utf8ToAnsi(name);
        Json::readTrue(*bean, "isSubUser", r.isSubUser);
        Json::readTrue(*bean, "isBindIdentity", r.isBindIdentity);
        Json::readTrue(*bean, "isUserDetail", r.isUserDetail);
        Json::readTrue(*bean, "isFuture", r.isFuture);
        Json::readTrue(*bean, "isVerifyEmail", r.isVerifyEmail);
        Json::readTrue(*bean, "isBindPhone", r.isBindPhone);
        // Here an absent member reads as false, unlike in LoginResponse, where this flag starts as
        // true.
        Json::readTrue(*bean, "isSetTradePwd", r.isSetTradePwd);
    }
}

void UserInfoKind::read(const Json::Value& root, Response& r, const Context&) {
    // Either level missing or not an object skips the whole block.
    if (const rapidjson::Value* info = Json::findObject(root, "info")) {
        if (const rapidjson::Value* config = Json::findObject(*info, "config")) {
            std::string name;
            if (Json::readString(*config, "nickName", name)) r.nickName = Util::utf8ToAnsi(name);
            Json::readInt(*config, "tradePasswordRequired", r.tradePasswordRequired);
            // Read as 64 bits: a flag set above 2147483647 would not pass readInt's type check and
            // would be lost as 0.
            Json::readInt64(*config, "settingFlag", r.settingFlag);
        }
    }
}

void UserConfigKind::read(const Json::Value& root, Response& r, const Context&) {
    // Takes an integer only; a JSON true or "1" leaves the field at 0.
    if (const rapidjson::Value* config = Json::findObject(root, "config"))
        Json::readInt(*config, "tradePasswordEnabled", r.tradePasswordEnabled);
}

}  // namespace API
}  // namespace Velmor
