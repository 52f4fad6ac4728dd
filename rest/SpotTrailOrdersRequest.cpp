/*
 * Fetches one page of spot trailing orders for a symbol and turns the JSON reply into a response
 * object. Url turns the caller's parameters into an address; parseResponse passes the body to the
 * static decode, which reads the envelope first and the list only after success.
 */
#include "rest/SpotTrailOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotTrailOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotTrailOrdersRequest);

SpotTrailOrdersRequest::Url::Url(const StrategyOrdersParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/showTraceEntrust.do");
    addParam("symbol", p.symbol);
    addParam("sign", p.sign);
    addParam("currentPage", p.currentPage);
    addParam("pageLength", p.pageLength);
}

std::shared_ptr<API::Url> SpotTrailOrdersRequest::Url::create(const StrategyOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotTrailOrdersRequest::SpotTrailOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotTrailOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotTrailOrdersResponse> SpotTrailOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotTrailOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    // The decoder's result for a null input is stored first and is what orders keeps when the call
    // is refused or "trackList" is missing. Both decodes use the one snapshot, so a swap of
    // decoders in between cannot mix them.
    r->orders = decodeTradingRecord(decoders->spotTrailOrders, "spotTrailOrders", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "trackList"))
            r->orders = decodeTradingRecord(decoders->spotTrailOrders, "spotTrailOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
