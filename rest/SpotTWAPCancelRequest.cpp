/*
 * Cancels a TWAP order, named by its symbol and id, and reads the reply. Url builds the two
 * parameters from StrategyCancelParam, and parseResponse forwards the body to decode.
 */
#include "rest/SpotTWAPCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTWAPCancelResponse);
VELMOR_DEFINE_CLASS_ID(SpotTWAPCancelRequest);

SpotTWAPCancelRequest::Url::Url(const StrategyCancelParam& p) : VelmorUrl(p.site) {
    setPath("api/cancelInitiativeEntrust.do");
    addParam("symbol", p.symbol);
    addParam("id", p.id);
}

std::shared_ptr<API::Url> SpotTWAPCancelRequest::Url::create(const StrategyCancelParam& p) {
    return std::make_shared<Url>(p);
}

SpotTWAPCancelRequest::SpotTWAPCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTWAPCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTWAPCancelResponse> SpotTWAPCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTWAPCancelResponse>();
    // Must run after the body is parsed into doc; it fills the inherited fields, which are the
    // only ones this response has.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
