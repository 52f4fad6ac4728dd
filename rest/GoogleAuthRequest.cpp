/*
 * Submits the one-time code and decodes the login reply. The code is the single parameter that Url
 * adds, and no account is passed in, since the session is carried by the cookie store that the
 * login task sets on the request. decode reads the outcome first and then the user's details, if
 * the reply has them.
 */
#include "rest/GoogleAuthRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GoogleAuthResponse);
VELMOR_DEFINE_CLASS_ID(GoogleAuthRequest);

GoogleAuthRequest::Url::Url(const std::string& site, const std::string& code) : VelmorUrl(site) {
    setPath("api/submitTotpCode.do");
    addParam("totpCode", code);
}

std::shared_ptr<API::Url> GoogleAuthRequest::Url::create(const std::string& site, const std::string& code) {
    return std::make_shared<Url>(site, code);
}

GoogleAuthRequest::GoogleAuthRequest() = default;

std::shared_ptr<OS::Object> GoogleAuthRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<GoogleAuthResponse> GoogleAuthRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<GoogleAuthResponse>();
    Json::readInt(doc, "resultCode", r->resultCode);
    Json::readInt(doc, "errorNum", r->errorNum);
    // Without this object the flags stay false, authTrade stays 0 and realName stays empty; the
    // outcome above is kept either way.
    if (const rapidjson::Value* bean = Json::findObject(doc, "userSessionBean")) {
        Json::readInt(*bean, "authTrade", r->authTrade);
        // Read into a local first, because the text is converted from UTF-8 before it is stored.
        std::string name;
        if (Json::readString(*bean, "realName", name)) r->realName = Util::utf8ToAnsi(name);
        Json::readTrue(*bean, "isSubUser", r->isSubUser);
        Json::readTrue(*bean, "isBindIdentity", r->isBindIdentity);
        Json::readTrue(*bean, "isUserDetail", r->isUserDetail);
        Json::readTrue(*bean, "isFuture", r->isFuture);
        Json::readTrue(*bean, "isVerifyEmail", r->isVerifyEmail);
        Json::readTrue(*bean, "isBindPhone", r->isBindPhone);
        Json::readTrue(*bean, "isSetTradePwd", r->isSetTradePwd);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
