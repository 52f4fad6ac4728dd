/*
 * Cancels an OCO order, named by its symbol and id, and reads the reply. Url builds the two
 * parameters from StrategyCancelParam, while parseResponse forwards the body to decode.
 */
#include "rest/SpotOcoCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotOcoCancelResponse);
VELMOR_DEFINE_CLASS_ID(SpotOcoCancelRequest);

SpotOcoCancelRequest::Url::Url(const StrategyCancelParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/cancelOCOEntrust.do");
    addParam("symbol", p.symbol);
    addParam("id", p.id);
}

std::shared_ptr<API::Url> SpotOcoCancelRequest::Url::create(const StrategyCancelParam& p) {
    return std::make_shared<Url>(p);
}

SpotOcoCancelRequest::SpotOcoCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotOcoCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotOcoCancelResponse> SpotOcoCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotOcoCancelResponse>();
    // The response type has no fields beyond its base, so this one call does all the filling, for
    // accepted and refused cancels alike.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
