/*
 * Builds the address for a leverage change and turns the reply into a typed response. The values
 * to send live in the Url object, while the request itself is constructed from the account alone.
 * parseResponse passes the body to the static decode.
 */
#include "rest/FuturesCrossLeverRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesCrossLeverResponse);
VELMOR_DEFINE_CLASS_ID(FuturesCrossLeverRequest);

FuturesCrossLeverRequest::Url::Url(const std::string& site, int32_t symbol, double leverRate) : VelmorUrl(site) {
    setPath("future/api/changeLeverRate.do");
    // leverRate is a double and symbol an int32_t, hence the two typed adders. Passing 10.0 and 1
    // asks for a rate of 10 on LTC.
    addDoubleParam("leverRate", leverRate);
    addIntParam("symbol", symbol);
}

std::shared_ptr<API::Url> FuturesCrossLeverRequest::Url::create(const std::string& site, int32_t symbol, double leverRate) {
    return std::make_shared<Url>(site, symbol, leverRate);
}

FuturesCrossLeverRequest::FuturesCrossLeverRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesCrossLeverRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesCrossLeverResponse> FuturesCrossLeverRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesCrossLeverResponse>();
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
