/*
 * Sends a new futures order and decodes the common reply. The order's fields are copied one by one
 * from FuturesTradeParam into the Url, so a new field in that struct has no effect until it is
 * added here too.
 */
#include "rest/FuturesTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesTradeResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTradeRequest);

FuturesTradeRequest::Url::Url(const FuturesTradeParam& p) : VelmorUrl(p.site) {
    setPath("future/api/trade.do");
    addParam("symbol", p.symbol);
    // This key is spelled with an underscore, unlike contractId or leverRate; it is the name on
    // the wire and must not be tidied up.
    addParam("current_symbol", p.currentSymbol);
    addParam("type", p.type);
    addParam("contractId", p.contractId);
    addParam("price", p.price);
    // Sent alongside price, not in place of it.
    addParam("matchPrice", p.matchPrice);
    addParam("amount", p.amount);
    addParam("leverRate", p.leverRate);
}

std::shared_ptr<API::Url> FuturesTradeRequest::Url::create(const FuturesTradeParam& p) {
    return std::make_shared<Url>(p);
}

FuturesTradeRequest::FuturesTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesTradeResponse> FuturesTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesTradeResponse>();
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
