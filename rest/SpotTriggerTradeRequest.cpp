/*
 * Places a spot trigger order and reads the answer. The address takes the trade password, the
 * order's fields and two separate prices, price and triggerPrice; the reply is reduced to the
 * strategy envelope by decode, which parseResponse calls.
 */
#include "rest/SpotTriggerTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTriggerTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotTriggerTradeRequest);

SpotTriggerTradeRequest::Url::Url(const SpotTriggerTradeParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/submitPlanEntrust.do");
    addParam("tradePwd", p.tradePwd);
    addParam("type", p.type);
    addParam("symbol", p.symbol);
    addParam("marketed", p.marketed);
    addParam("amount", p.amount);
    addParam("price", p.price);
    // triggerPrice is sent in addition to price, whatever marketed holds; no parameter here is
    // left out by condition.
    addParam("triggerPrice", p.triggerPrice);
}

std::shared_ptr<API::Url> SpotTriggerTradeRequest::Url::create(const SpotTriggerTradeParam& p) {
    return std::make_shared<Url>(p);
}

SpotTriggerTradeRequest::SpotTriggerTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTriggerTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTriggerTradeResponse> SpotTriggerTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTriggerTradeResponse>();
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
