/*
 * Fetches the USD/CNY rate and reads it from the root of the reply, with no envelope and no
 * account.
 */
#include "rest/TickerInfoRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(TickerInfoResponse);
VELMOR_DEFINE_CLASS_ID(TickerInfoRequest);

// callerSite is not used: a caller on "cn" gets the same "com" address as one on "com".
TickerInfoRequest::Url::Url(const std::string& callerSite) : VelmorUrl(std::string("com")) {
    setPath("future/api/allTicker.do");

}

std::shared_ptr<API::Url> TickerInfoRequest::Url::create(const std::string& callerSite) {
    return std::make_shared<Url>(callerSite);
}

TickerInfoRequest::TickerInfoRequest() = default;

std::shared_ptr<OS::Object> TickerInfoRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<TickerInfoResponse> TickerInfoRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    // The rate starts at the response's default of 1.0 until the read below replaces it.
    auto r = std::make_shared<TickerInfoResponse>();
    Json::readDouble(doc, "usdCnyRate", r->usdCnyRate);
    return r;
}

}  // namespace API
}  // namespace Velmor
