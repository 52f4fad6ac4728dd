/*
 * Sends the cancellation of a single order and decodes the common reply, from which the caller
 * learns whether it was accepted.
 */
#include "rest/FuturesOrderCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesOrderCancelResponse);
VELMOR_DEFINE_CLASS_ID(FuturesOrderCancelRequest);

FuturesOrderCancelRequest::Url::Url(const FuturesCancelParam& p) : VelmorUrl(p.site) {
    setPath("future/api/cancelorder.do");
    // The same parameter struct serves the batch cancel, where ids are joined by ","; for this
    // endpoint orderId should hold one id, sent together with its contract.
    addParam("orderId", p.orderId);
    addParam("contractId", p.contractId);
}

std::shared_ptr<API::Url> FuturesOrderCancelRequest::Url::create(const FuturesCancelParam& p) {
    return std::make_shared<Url>(p);
}

// The shared pointer is moved into the base class, so the parameter must not be used after this.
FuturesOrderCancelRequest::FuturesOrderCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesOrderCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesOrderCancelResponse> FuturesOrderCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesOrderCancelResponse>();
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
