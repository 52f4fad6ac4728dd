/*
 * Sends the margin mode switch and decodes the common reply. The mode is a property of the Url
 * object, not of the request, so the request keeps no record of which mode was asked for.
 */
#include "rest/FuturesMarginModeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesMarginModeResponse);
VELMOR_DEFINE_CLASS_ID(FuturesMarginModeRequest);

FuturesMarginModeRequest::Url::Url(const std::string& site, const std::string& direction) : VelmorUrl(site) {
    setPath("future/api/switchPosition.do");
    // The text is forwarded as given: "2" asks for fixed margin. It is not compared with the two
    // known values here.
    addParam("direction", direction);
}

std::shared_ptr<API::Url> FuturesMarginModeRequest::Url::create(const std::string& site, const std::string& direction) {
    return std::make_shared<Url>(site, direction);
}

FuturesMarginModeRequest::FuturesMarginModeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesMarginModeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesMarginModeResponse> FuturesMarginModeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesMarginModeResponse>();
    ApiResponse::parse(doc, *r);
    // Converted to an OS::Object pointer when it leaves through parseResponse.
    return r;
}

}  // namespace API
}  // namespace Velmor
