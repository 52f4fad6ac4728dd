/*
 * Sends a new TWAP order and reads the reply. Url turns a SpotTWAPTradeParam into request
 * parameters, and parseResponse passes the body to decode, which leaves the fields to
 * StrategyApiResponse::parse.
 */
#include "rest/SpotTWAPTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTWAPTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotTWAPTradeRequest);

SpotTWAPTradeRequest::Url::Url(const SpotTWAPTradeParam& p) : VelmorUrl(p.site) {
    setPath("api/submitInitiativeEntrust.do");
    addParam("tradePwd", p.tradePwd);
    addParam("type", p.type);
    addParam("symbol", p.symbol);
    // The range, ratio, size limit and interval are passed on unchecked and unconverted, so their
    // units and format are settled by whoever fills the parameter struct.
    addParam("priceRange", p.priceRange);
    addParam("tradeValue", p.tradeValue);
    addParam("orderRatio", p.orderRatio);
    addParam("singleMax", p.singleMax);
    addParam("protePrice", p.protePrice);
    addParam("orderInterval", p.orderInterval);
}

std::shared_ptr<API::Url> SpotTWAPTradeRequest::Url::create(const SpotTWAPTradeParam& p) {
    return std::make_shared<Url>(p);
}

SpotTWAPTradeRequest::SpotTWAPTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTWAPTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTWAPTradeResponse> SpotTWAPTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTWAPTradeResponse>();
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
