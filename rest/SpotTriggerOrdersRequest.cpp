/*
 * Lists spot trigger orders page by page. Url carries the symbol, the sign and the paging values,
 * and decode builds the response in two steps: the envelope settles success, and then "planList"
 * goes through the installed record decoder. parseResponse is the same decode behind the common
 * request interface.
 */
#include "rest/SpotTriggerOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTriggerOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotTriggerOrdersRequest);

SpotTriggerOrdersRequest::Url::Url(const StrategyOrdersParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/getPlanEntrust.do");
    addParam("symbol", p.symbol);
    addParam("sign", p.sign);
    addParam("currentPage", p.currentPage);
    addParam("pageLength", p.pageLength);
}

std::shared_ptr<API::Url> SpotTriggerOrdersRequest::Url::create(const StrategyOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotTriggerOrdersRequest::SpotTriggerOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTriggerOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTriggerOrdersResponse> SpotTriggerOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTriggerOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    r->orders = decodeTradingRecord(decoders->spotTriggerOrders, "spotTriggerOrders", nullptr);
    ApiResponse::parse(doc, *r);
    // A refused reply is not searched for "planList", so orders stays at the null-input result
    // stored before the envelope was read.
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "planList"))
            r->orders = decodeTradingRecord(decoders->spotTriggerOrders, "spotTriggerOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
