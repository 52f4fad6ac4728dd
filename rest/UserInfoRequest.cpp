/*
 * Fetches the user's nickname and account settings, which sit two levels down in the reply, under
 * "info" and then "config". Unlike UserInfoFuturesRequest, this one takes no account in its
 * constructor; decode works on the body alone.
 */
#include "rest/UserInfoRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(UserInfoResponse);
VELMOR_DEFINE_CLASS_ID(UserInfoRequest);

UserInfoRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("api/userinfo.do");

}

std::shared_ptr<API::Url> UserInfoRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

UserInfoRequest::UserInfoRequest() = default;

std::shared_ptr<OS::Object> UserInfoRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<UserInfoResponse> UserInfoRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<UserInfoResponse>();
    ApiResponse::parse(doc, *r);
    // If either level is missing, the three fields keep their defaults; success is not consulted.
    if (const rapidjson::Value* info = Json::findObject(doc, "info")) {
        if (const rapidjson::Value* config = Json::findObject(*info, "config")) {
            std::string name;
            // The reply's UTF-8 name passes through a local, so nickName is set only after a
            // successful read and holds ANSI text.
            if (Json::readString(*config, "nickName", name)) r->nickName = Util::utf8ToAnsi(name);
            Json::readInt(*config, "tradePasswordRequired", r->tradePasswordRequired);
            Json::readInt64(*config, "settingFlag", r->settingFlag);
        }
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
