/*
 * Fetches the deals of an order page by page and decodes them into a list held inside the
 * response. The Url carries the order and the page wanted, and decode reads the common reply part
 * before it touches the list.
 */
#include "rest/FuturesEntrustDetailRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesEntrustDetailResponse);
VELMOR_DEFINE_CLASS_ID(FuturesEntrustDetailRequest);

FuturesEntrustDetailRequest::Url::Url(const FuturesOrderQuery& p) : VelmorUrl(p.site) {
    setPath("future/api/entrustDetail.do");
    addParam("orderId", p.orderId);
    addParam("contractId", p.contractId);
    addParam("status", p.status);
    // currentPage and pageSize go together: one reply covers one page, so a longer list takes
    // several requests.
    addParam("currentPage", p.currentPage);
    addParam("pageSize", p.pageSize);
}

std::shared_ptr<API::Url> FuturesEntrustDetailRequest::Url::create(const FuturesOrderQuery& p) {
    return std::make_shared<Url>(p);
}

FuturesEntrustDetailRequest::FuturesEntrustDetailRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesEntrustDetailRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesEntrustDetailResponse> FuturesEntrustDetailRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesEntrustDetailResponse>();
    ApiResponse::parse(doc, *r);
    // success is set by the parse call above, so this test must stay after it. A failed reply, or
    // one without an "fCOList" array, leaves details as constructed.
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "fCOList")) r->details.parseJsonArray(*a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
