/*
 * Fetches one page of a coin's OCO orders and decodes the reply into a list. Url supplies the
 * site, filter and page values, and parseResponse hands the body to decode, which picks the record
 * decoder for this order kind.
 */
#include "rest/SpotOcoOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotOcoOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotOcoOrdersRequest);

SpotOcoOrdersRequest::Url::Url(const StrategyOrdersParam& p) : VelmorUrl(p.site) {
    setPath("api/strategy/showOCOEntrust.do");
    addParam("symbol", p.symbol);
    addParam("sign", p.sign);
    addParam("currentPage", p.currentPage);
    addParam("pageLength", p.pageLength);
}

std::shared_ptr<API::Url> SpotOcoOrdersRequest::Url::create(const StrategyOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotOcoOrdersRequest::SpotOcoOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotOcoOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotOcoOrdersResponse> SpotOcoOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotOcoOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    // Set before the reply is examined, so a failed reply or one without "ocoList" still leaves
    // orders with the result of decoding no array.
    r->orders = decodeTradingRecord(decoders->spotOcoOrders, "spotOcoOrders", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        // A found array replaces the starting value as a whole; nothing is merged.
        if (const rapidjson::Value* a = Json::findArray(doc, "ocoList"))
            r->orders = decodeTradingRecord(decoders->spotOcoOrders, "spotOcoOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
