/*
 * Cancels a spot trigger order by symbol and id and reads the answer. Url is built from the
 * parameters alone, without the account, and decode works from the body alone, so each half can be
 * used apart from the other.
 */
#include "rest/SpotTriggerCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTriggerCancelResponse);
VELMOR_DEFINE_CLASS_ID(SpotTriggerCancelRequest);

SpotTriggerCancelRequest::Url::Url(const StrategyCancelParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/cancelPlanEntrust.do");
    addParam("symbol", p.symbol);
    addParam("id", p.id);
}

std::shared_ptr<API::Url> SpotTriggerCancelRequest::Url::create(const StrategyCancelParam& p) {
    return std::make_shared<Url>(p);
}

SpotTriggerCancelRequest::SpotTriggerCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTriggerCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTriggerCancelResponse> SpotTriggerCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTriggerCancelResponse>();
    // The reply type has no field of its own to read, so the envelope is the whole result of a
    // cancel.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
