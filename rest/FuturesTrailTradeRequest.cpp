/*
 * Places a trailing order and decodes the strategy-style reply. The fields resemble those of a
 * plain futures order, but matchPrice is absent and range is added.
 */
#include "rest/FuturesTrailTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesTrailTradeResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTrailTradeRequest);

FuturesTrailTradeRequest::Url::Url(const FuturesTrailTradeParam& p) : VelmorUrl(p.site) {
    setPath("future/api/tradeTrack.do");
    addParam("symbol", p.symbol);
    // Underscore spelling is part of the wire name, as in the plain order request.
    addParam("current_symbol", p.currentSymbol);
    addParam("type", p.type);
    addParam("contractId", p.contractId);
    addParam("price", p.price);
    addParam("amount", p.amount);
    addParam("leverRate", p.leverRate);
    // Specific to trailing orders; it is forwarded without a limit check or unit conversion, so
    // the caller must supply it in the form the endpoint takes.
    addParam("range", p.range);
}

std::shared_ptr<API::Url> FuturesTrailTradeRequest::Url::create(const FuturesTrailTradeParam& p) {
    return std::make_shared<Url>(p);
}

FuturesTrailTradeRequest::FuturesTrailTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesTrailTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesTrailTradeResponse> FuturesTrailTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesTrailTradeResponse>();
    // Fills the strategy reply fields; there are no others to decode.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
