/*
 * Puts the symbol, amount, rate and coupon id of a new borrow order into the address, and decodes
 * the common reply fields plus a result code.
 */
#include "rest/BorrowSubmitRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowSubmitResponse);
VELMOR_DEFINE_CLASS_ID(BorrowSubmitRequest);

BorrowSubmitRequest::Url::Url(const BorrowSubmitParam& p) : VelmorUrl(p.site) {
    setPath("api/borrowSubmit.do");
    addParam("symbol", p.symbol);
    addParam("amount", p.amount);
    addParam("rate", p.rate);
    addParam("couponId", p.couponId);
}

std::shared_ptr<API::Url> BorrowSubmitRequest::Url::create(const BorrowSubmitParam& p) {
    return std::make_shared<Url>(p);
}

BorrowSubmitRequest::BorrowSubmitRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> BorrowSubmitRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<BorrowSubmitResponse> BorrowSubmitRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<BorrowSubmitResponse>();
    ApiResponse::parse(doc, *r);
    // Read whether or not the reply reports success, unlike the lists in the other borrow
    // requests, so a refused order can still hand its code to the caller.
    Json::readInt(doc, "resultCode", r->resultCode);
    return r;
}

}  // namespace API
}  // namespace Velmor
