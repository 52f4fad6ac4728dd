/*
 * Builds the password login's form and decodes its reply. The parameters go into the Url, while
 * parseResponse only forwards the body to the static decode, so both ways of decoding give the
 * same LoginResponse.
 */
#include "rest/LoginRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(LoginResponse);
VELMOR_DEFINE_CLASS_ID(LoginRequest);

LoginRequest::Url::Url(const std::string& site, const std::string& loginName, const std::string& password) : VelmorUrl(site) {
    setPath("api/userLogin.do");
    addParam("loginName", loginName);
    addParam("password", password);
}

std::shared_ptr<API::Url> LoginRequest::Url::create(const std::string& site, const std::string& loginName, const std::string& password) {
    return std::make_shared<Url>(site, loginName, password);
}

LoginRequest::LoginRequest() = default;

std::shared_ptr<OS::Object> LoginRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<LoginResponse> LoginRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<LoginResponse>();
    Json::readInt(doc, "resultCode", r->resultCode);
    Json::readInt(doc, "errorNum", r->errorNum);
    // The two flags sit in a nested object. When "userSessionBean" is absent or not an object,
    // isSetTradePwd stays true and isFuture stays false.
    if (const rapidjson::Value* bean = Json::findObject(doc, "userSessionBean")) {
        Json::readTrue(*bean, "isSetTradePwd", r->isSetTradePwd);
        Json::readTrue(*bean, "isFuture", r->isFuture);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
