/*
 * Cancels a spot order by id. The Url takes its site from the account and picks the trading pair
 * by site and coin; decode returns the request's account together with the order id the server
 * confirmed.
 */
#include "rest/CancelSpotOrderRequest.h"

#include "core/StringUtil.h"
#include "rest/AccountSite.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(CancelSpotOrderResponse);
VELMOR_DEFINE_CLASS_ID(CancelSpotOrderRequest);

// accountSite throws when the parameter has no account, so no Url is built in that case.
CancelSpotOrderRequest::Url::Url(const NData::RequestCancelSpotOrderParam& p)
    : VelmorUrl(accountSite(p.account)) {
    setPath("api/cancelorder.do");
    // The test is for exactly "BTC"; other text selects the LTC pair. "BTC" on site "cn" gives
    // "btc_cny", and elsewhere "btc_usd".
    const bool btc = p.symbol == "BTC";
    if (getSite() == "cn") addParam("symbol", btc ? "btc_cny" : "ltc_cny");
    else addParam("symbol", btc ? "btc_usd" : "ltc_usd");
    addParam("order_id", Util::wideToAnsi(p.orderId));
    addParam("isClient", "5");
}

std::shared_ptr<API::Url> CancelSpotOrderRequest::Url::create(
    const NData::RequestCancelSpotOrderParam& p) {
    return std::make_shared<Url>(p);
}

CancelSpotOrderRequest::CancelSpotOrderRequest(std::shared_ptr<NData::Account> account)
    : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> CancelSpotOrderRequest::parseResponse(const std::string& body) {
    return decode(body, account);
}

std::shared_ptr<CancelSpotOrderResponse> CancelSpotOrderRequest::decode(
    const std::string& body, const std::shared_ptr<NData::Account>& account) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<CancelSpotOrderResponse>();
    r->account = account;
    ApiResponse::parse(doc, *r);
    int64_t id;
    // id has no initial value, so it is used only after a successful read.
    if (r->success && Json::readInt64(doc, "order_id", id)) r->orderId = Util::int64ToWString(id);
    return r;
}

}  // namespace API
}  // namespace Velmor
