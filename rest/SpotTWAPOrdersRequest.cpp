/*
 * Fetches one page of a coin's TWAP orders and decodes the reply into a list. Url supplies the
 * site, filter and page values; parseResponse hands the body to decode, which uses the record
 * decoder for TWAP orders.
 */
#include "rest/SpotTWAPOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTWAPOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotTWAPOrdersRequest);

SpotTWAPOrdersRequest::Url::Url(const StrategyOrdersParam& p) : VelmorUrl(p.site) {
    setPath("api/showInitiativeEntrust.do");
    addParam("symbol", p.symbol);
    addParam("sign", p.sign);
    addParam("currentPage", p.currentPage);
    addParam("pageLength", p.pageLength);
}

std::shared_ptr<API::Url> SpotTWAPOrdersRequest::Url::create(const StrategyOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotTWAPOrdersRequest::SpotTWAPOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTWAPOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTWAPOrdersResponse> SpotTWAPOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTWAPOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    // The null array gives orders its value for replies that fail or lack the list, so the later
    // branches need no fallback of their own.
    r->orders = decodeTradingRecord(decoders->spotTWAPOrders, "spotTWAPOrders", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        // Reached only on success: a failed reply keeps the starting value even if it contains
        // this array.
        if (const rapidjson::Value* a = Json::findArray(doc, "initiativeEntrustList"))
            r->orders = decodeTradingRecord(decoders->spotTWAPOrders, "spotTWAPOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
