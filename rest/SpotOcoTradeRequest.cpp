/*
 * Sends a new OCO order and reads the reply. Url turns a SpotOcoTradeParam into request
 * parameters, and parseResponse passes the body to decode, which relies on
 * StrategyApiResponse::parse for the fields.
 */
#include "rest/SpotOcoTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotOcoTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotOcoTradeRequest);

SpotOcoTradeRequest::Url::Url(const SpotOcoTradeParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/submitOCOEntrust.do");
    addParam("tradePwd", p.tradePwd);
    addParam("type", p.type);
    addParam("symbol", p.symbol);
    addParam("openAmount", p.openAmount);
    // Two trigger and price pairs travel in the same request, one with the prefix "sp" and one
    // with "sl". Swapping a pair would still compile, so keep each name next to its own field.
    addParam("spTriggerPrice", p.spTriggerPrice);
    addParam("spPrice", p.spPrice);
    addParam("slTriggerPrice", p.slTriggerPrice);
    addParam("slPrice", p.slPrice);
}

std::shared_ptr<API::Url> SpotOcoTradeRequest::Url::create(const SpotOcoTradeParam& p) {
    return std::make_shared<Url>(p);
}

SpotOcoTradeRequest::SpotOcoTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotOcoTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotOcoTradeResponse> SpotOcoTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotOcoTradeResponse>();
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
