/*
 * Cancels a trailing order, named by its symbol and id, and reads the reply. Url builds the two
 * parameters from StrategyCancelParam, and parseResponse forwards the body to decode.
 */
#include "rest/SpotTrailCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTrailCancelResponse);
VELMOR_DEFINE_CLASS_ID(SpotTrailCancelRequest);

SpotTrailCancelRequest::Url::Url(const StrategyCancelParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/cancelTraceEntrust.do");
    addParam("symbol", p.symbol);
    addParam("id", p.id);
}

std::shared_ptr<API::Url> SpotTrailCancelRequest::Url::create(const StrategyCancelParam& p) {
    return std::make_shared<Url>(p);
}

// The account is moved on to the base class, so the parameter must not be used after that.
SpotTrailCancelRequest::SpotTrailCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTrailCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTrailCancelResponse> SpotTrailCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTrailCancelResponse>();
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
