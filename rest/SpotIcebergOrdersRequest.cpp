/*
 * Fetches one page of a coin's iceberg orders and turns the JSON reply into a response with a
 * decoded list. Url copies the site, filter and page values into request parameters; parseResponse
 * hands the reply text to the static decode, which does all the reading.
 */
#include "rest/SpotIcebergOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotIcebergOrdersResponse);
VELMOR_DEFINE_CLASS_ID(SpotIcebergOrdersRequest);

SpotIcebergOrdersRequest::Url::Url(const StrategyOrdersParam& p) : VelmorUrl(p.site) {
    setPath("api/showContinuousEntrust.do");
    addParam("symbol", p.symbol);
    addParam("sign", p.sign);
    addParam("currentPage", p.currentPage);
    addParam("pageLength", p.pageLength);
}

std::shared_ptr<API::Url> SpotIcebergOrdersRequest::Url::create(const StrategyOrdersParam& p) {
    return std::make_shared<Url>(p);
}

SpotIcebergOrdersRequest::SpotIcebergOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotIcebergOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotIcebergOrdersResponse> SpotIcebergOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotIcebergOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    // Decoding with a null array first gives orders its starting value, which stays in place if
    // the reply reports failure or has no list.
    r->orders = decodeTradingRecord(decoders->spotIcebergOrders, "spotIcebergOrders", nullptr);
    ApiResponse::parse(doc, *r);
    // success is filled by the ApiResponse::parse call above, so the list must be read after it.
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "continuousEntrustList"))
            r->orders = decodeTradingRecord(decoders->spotIcebergOrders, "spotIcebergOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
