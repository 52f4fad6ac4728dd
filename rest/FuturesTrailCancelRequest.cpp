/*
 * Cancels a trailing order and decodes the reply in the strategy format, which sets it apart from
 * the plain order cancel.
 */
#include "rest/FuturesTrailCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesTrailCancelResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTrailCancelRequest);

FuturesTrailCancelRequest::Url::Url(const FuturesCancelParam& p) : VelmorUrl(p.site) {
    setPath("future/api/cancelTrack.do");
    // Takes the same FuturesCancelParam as the plain cancel, so only the path decides which kind
    // of order the id refers to.
    addParam("orderId", p.orderId);
    addParam("contractId", p.contractId);
}

std::shared_ptr<API::Url> FuturesTrailCancelRequest::Url::create(const FuturesCancelParam& p) {
    return std::make_shared<Url>(p);
}

FuturesTrailCancelRequest::FuturesTrailCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesTrailCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesTrailCancelResponse> FuturesTrailCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesTrailCancelResponse>();
    // Must be the parser of the response's base class; FuturesTrailCancelResponse derives from
    // StrategyApiResponse.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
