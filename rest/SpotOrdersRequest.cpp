/*
 * Fetches one page of an account's spot orders and collects them in a list. Url derives the site
 * from the account and adds the filter and page values. parseResponse passes its stored account to
 * decode, because the reply is read with the account's site in mind.
 */
#include "rest/SpotOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/AccountSite.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotOrdersRequest);

SpotOrdersRequest::Url::Url(const NData::RequestSpotOrdersParam& p)
    : VelmorUrl(accountSite(p.account)) {
    setPath("api/getOrderHistory.do");
    if (p.symbol == 1) addParam("symbol", "0");
    else if (p.symbol == 2) addParam("symbol", "1");
    // Status and page values are integers in the parameter struct and are turned into text here.
    addParam("status", Util::intToString(p.status));
    addParam("currentPage", Util::intToString(p.currentPage));
    addParam("pageLength", Util::intToString(p.pageLength));
    addParam("isClient", "5");
}

std::shared_ptr<API::Url> SpotOrdersRequest::Url::create(const NData::RequestSpotOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotOrdersRequest::SpotOrdersRequest(std::shared_ptr<NData::Account> account)
    : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotOrdersRequest::parseResponse(const std::string& body) {
    return decode(body, account);
}

std::shared_ptr<SpotOrdersResponse> SpotOrdersRequest::decode(
    const std::string& body, const std::shared_ptr<NData::Account>& account) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotOrdersResponse>();
    // Set before the success check, so a failed reply also tells which account it belongs to.
    r->account = account;
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* orders = Json::findArray(doc, "orders")) {
            const std::wstring sign = NData::SpotOrder::currencySignOf(accountSite(account));
            for (const auto& element : orders->GetArray()) {
                // fromJson returns null for an incomplete order; that one is left out and the loop
                // goes on.
                if (auto order = NData::SpotOrder::fromJson(element, sign)) r->orders->add(order);
            }
        }
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
