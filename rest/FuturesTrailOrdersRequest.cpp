/*
 * Lists trailing orders page by page through the shared trading record decoders. decode prepares
 * an empty list, reads the common reply part, and replaces the list when the reply succeeded and
 * holds a "trackList" array.
 */
#include "rest/FuturesTrailOrdersRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesTrailOrdersResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTrailOrdersRequest);

FuturesTrailOrdersRequest::Url::Url(const FuturesTrailOrdersParam& p) : VelmorUrl(p.site) {
    setPath("future/api/listTrack.do");
    addParam("symbol", p.symbol);
    addParam("status", p.status);
    // The page number and size are passed on unchanged, so the caller does the paging.
    addParam("currentPage", p.currentPage);
    addParam("pageSize", p.pageSize);
}

std::shared_ptr<API::Url> FuturesTrailOrdersRequest::Url::create(const FuturesTrailOrdersParam& p) {
    return std::make_shared<Url>(p);
}

FuturesTrailOrdersRequest::FuturesTrailOrdersRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesTrailOrdersRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesTrailOrdersResponse> FuturesTrailOrdersRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesTrailOrdersResponse>();
    const auto decoders = tradingRecordDecoders();
    // Ensures that a failed reply still carries the decoder's empty list and not a null pointer
    // left by construction.
    r->trailOrders = decodeTradingRecord(decoders->futuresTrailOrders, "futuresTrailOrders", nullptr);
    // This listing uses the plain ApiResponse parser, although placing and cancelling trailing
    // orders use the strategy one.
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "trackList"))
            r->trailOrders = decodeTradingRecord(decoders->futuresTrailOrders, "futuresTrailOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
