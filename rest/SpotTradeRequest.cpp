/*
 * Places a plain spot order and reads back its id. Url takes the site from the account and chooses
 * the price and amount parameters by order type; decode reads the common fields first and then the
 * ones specific to trading.
 */
#include "rest/SpotTradeRequest.h"

#include "rest/AccountSite.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotTradeRequest);

SpotTradeRequest::Url::Url(const SpotTradeRequestParam& p) : VelmorUrl(accountSite(p.account)) {
    setPath("api/trade_v2.do");
    addParam("symbol", p.symbol);
    addParam("type", p.type);
    addParam("isClient", "5");
    addParam("tradePwd", p.tradePwd);
    // A market buy with marketValue "500" sends rate=500 and no amount. A type outside the four
    // named here sends neither.
    if (p.type == "buy_market") {
        addParam("rate", p.marketValue);
    } else if (p.type == "sell_market") {
        addParam("amount", p.marketValue);
    } else if (p.type == "buy" || p.type == "sell") {
        addParam("rate", p.rate);
        addParam("amount", p.amount);
    }
}

std::shared_ptr<API::Url> SpotTradeRequest::Url::create(const SpotTradeRequestParam& p) {
    return std::make_shared<Url>(p);
}

SpotTradeRequest::SpotTradeRequest(std::shared_ptr<NData::Account> account)
    : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTradeRequest::parseResponse(const std::string& body) {
    return decode(body);
}

std::shared_ptr<SpotTradeResponse> SpotTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTradeResponse>();
    ApiResponse::parse(doc, *r);
    // Runs after ApiResponse::parse so that 10218 replaces the code read there; an errorNum of 0
    // sets it too.
    if (Json::readInt(doc, "errorNum", r->errorNum)) r->errorCode = 10218;
    int64_t id;
    // A double holds whole numbers exactly up to 2^53. Without "order_id" the field stays 0.
    if (Json::readInt64(doc, "order_id", id)) r->orderId = static_cast<double>(id);
    return r;
}

}  // namespace API
}  // namespace Velmor
