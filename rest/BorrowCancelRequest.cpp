/*
 * Builds the cancel address from an order id and a second selector, then decodes a reply that
 * carries only the common ApiResponse fields.
 */
#include "rest/BorrowCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowCancelResponse);
VELMOR_DEFINE_CLASS_ID(BorrowCancelRequest);

BorrowCancelRequest::Url::Url(const BorrowIdParam& p) : VelmorUrl(p.site) {
    setPath("api/borrowCancel.do");
    addParam("id", p.id);
    // BorrowIdParam is shared with the borrow detail request, which sends this same field as
    // "type". A change to its meaning touches both requests.
    addParam("ispre", p.typeOrIspre);
}

std::shared_ptr<API::Url> BorrowCancelRequest::Url::create(const BorrowIdParam& p) {
    return std::make_shared<Url>(p);
}

BorrowCancelRequest::BorrowCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> BorrowCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<BorrowCancelResponse> BorrowCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<BorrowCancelResponse>();
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
