/*
 * Places a spot trailing order and reads the answer. Url gathers the trade password and the
 * order's fields under one path, and decode turns the reply into a response that carries the
 * strategy envelope. parseResponse adds nothing to decode.
 */
#include "rest/SpotTrailTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTrailTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotTrailTradeRequest);

SpotTrailTradeRequest::Url::Url(const SpotTrailTradeParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/submitTraceEntrust.do");
    addParam("tradePwd", p.tradePwd);
    addParam("type", p.type);
    addParam("symbol", p.symbol);
    addParam("tradeValue", p.tradeValue);
    addParam("range", p.range);
    addParam("protePrice", p.protePrice);
}

std::shared_ptr<API::Url> SpotTrailTradeRequest::Url::create(const SpotTrailTradeParam& p) {
    // Url here is the nested class, so the caller gets the finished trailing-order address through
    // a pointer to its base.
    return std::make_shared<Url>(p);
}

SpotTrailTradeRequest::SpotTrailTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTrailTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTrailTradeResponse> SpotTrailTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTrailTradeResponse>();
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
