/*
 * Fetches the account configuration and keeps one setting from it. Url needs nothing but the site;
 * decode reads the envelope, then looks for the nested "config" object, and parseResponse forwards
 * to it.
 */
#include "rest/UserConfigRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(UserConfigResponse);
VELMOR_DEFINE_CLASS_ID(UserConfigRequest);

UserConfigRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("api/userConfig.do");

}

std::shared_ptr<API::Url> UserConfigRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

UserConfigRequest::UserConfigRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> UserConfigRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<UserConfigResponse> UserConfigRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<UserConfigResponse>();
    ApiResponse::parse(doc, *r);
    // Read whether or not the envelope reports success; without a "config" object
    // tradePasswordEnabled keeps its default 0.
    if (const rapidjson::Value* config = Json::findObject(doc, "config"))
        Json::readInt(*config, "tradePasswordEnabled", r->tradePasswordEnabled);
    return r;
}

}  // namespace API
}  // namespace Velmor
