/*
 * Requests the cost of repaying a borrow order and decodes the answer. The Url takes its values
 * from RepayInfoParam, and decode lets ApiResponse judge the reply before it reads any amounts.
 */
#include "rest/RepayInfoRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(RepayInfo);
VELMOR_DEFINE_CLASS_ID(RepayInfoResponse);
VELMOR_DEFINE_CLASS_ID(RepayInfoRequest);

RepayInfoRequest::Url::Url(const RepayInfoParam& p) : VelmorUrl(p.site) {
    setPath("api/repayInfo.do");
    addParam("id", p.id);
    addParam("symbol", p.symbol);
    addParam("type", p.type);
}

std::shared_ptr<API::Url> RepayInfoRequest::Url::create(const RepayInfoParam& p) {
    return std::make_shared<Url>(p);
}

RepayInfoRequest::RepayInfoRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> RepayInfoRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<RepayInfoResponse> RepayInfoRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<RepayInfoResponse>();
    ApiResponse::parse(doc, *r);
    // `success` is set by ApiResponse::parse, so that call has to come first. A refused reply
    // keeps RepayInfo's defaults: both amounts 0 and symbol 1. Callers should check `success`
    // before showing them.
    if (r->success) {
        Json::readDouble(doc, "backMoney", r->repayInfo.backMoney);
        Json::readDouble(doc, "money", r->repayInfo.money);
        Json::readInt(doc, "symbol", r->repayInfo.symbol);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
