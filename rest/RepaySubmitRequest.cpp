/*
 * Submits a repayment and turns the reply's "resultCode" into a message text for the user. Success
 * and message are separate: ApiResponse::parse settles the first, the switch the second.
 */
#include "rest/RepaySubmitRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(RepaySubmitResponse);
VELMOR_DEFINE_CLASS_ID(RepaySubmitRequest);

RepaySubmitRequest::Url::Url(const RepaySubmitParam& p) : VelmorUrl(p.site) {
    setPath("api/repaySubmit.do");
    addParam("id", p.id);
    addParam("type", p.type);
    addParam("money", p.money);
}

std::shared_ptr<API::Url> RepaySubmitRequest::Url::create(const RepaySubmitParam& p) {
    return std::make_shared<Url>(p);
}

RepaySubmitRequest::RepaySubmitRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> RepaySubmitRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<RepaySubmitResponse> RepaySubmitRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<RepaySubmitResponse>();
    ApiResponse::parse(doc, *r);
    // Zero matches no case, so a reply without a code, or with an unlisted one, leaves `message`
    // empty.
    int32_t code = 0;
    Json::readInt(doc, "resultCode", code);
    // These numbers repeat the kRepay constants of rest/ProtocolCodes.h, so change both together.
    // 10216 here is a "resultCode" meaning a bad request; the same number as "errorCode" means an
    // expired session.
    switch (code) {
        case 100: r->message = L"请求失败"; break;
        case 181: r->message = L"账户被冻结"; break;
        case 401: r->message = L"父级账户被冻结"; break;
        case 410: r->message = L"用户资金不足"; break;
        case 10008: r->message = L"非法参数"; break;
        case 10216: r->message = L"非法请求"; break;
        default: break;
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
