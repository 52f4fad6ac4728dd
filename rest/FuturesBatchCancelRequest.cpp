/*
 * Builds the address of the batch cancel call from the order id field and the contract id, and
 * decodes the common reply fields.
 */
#include "rest/FuturesBatchCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesBatchCancelResponse);
VELMOR_DEFINE_CLASS_ID(FuturesBatchCancelRequest);

FuturesBatchCancelRequest::Url::Url(const FuturesCancelParam& p) : VelmorUrl(p.site) {
    setPath("future/api/batchcancelorder.do");
    // The value is passed on as given; nothing here splits, counts or checks it.
    addParam("orderId", p.orderId);
    addParam("contractId", p.contractId);
}

std::shared_ptr<API::Url> FuturesBatchCancelRequest::Url::create(const FuturesCancelParam& p) {
    return std::make_shared<Url>(p);
}

FuturesBatchCancelRequest::FuturesBatchCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesBatchCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesBatchCancelResponse> FuturesBatchCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesBatchCancelResponse>();
    // The outcome covers the call as a whole: the response has no result per order.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
