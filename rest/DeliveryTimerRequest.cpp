/*
 * Asks how long a contract has until delivery. The request takes no account, yet its reply still
 * goes through the common ApiResponse parsing.
 */
#include "rest/DeliveryTimerRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(DeliveryTimerResponse);
VELMOR_DEFINE_CLASS_ID(DeliveryTimerRequest);

DeliveryTimerRequest::Url::Url(const DeliveryTimerParam& p) : VelmorUrl(p.site) {
    setPath("future/api/deliveryTimer.do");
    addParam("contractId", p.contractId);
}

std::shared_ptr<API::Url> DeliveryTimerRequest::Url::create(const DeliveryTimerParam& p) {
    return std::make_shared<Url>(p);
}

DeliveryTimerRequest::DeliveryTimerRequest() = default;

std::shared_ptr<OS::Object> DeliveryTimerRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<DeliveryTimerResponse> DeliveryTimerRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<DeliveryTimerResponse>();
    ApiResponse::parse(doc, *r);
    // Must follow ApiResponse::parse, which sets success. On a refused reply the timer stays 0, so
    // check success before taking 0 as a contract that is due.
    if (r->success) Json::readInt64(doc, "timer", r->timer);
    return r;
}

}  // namespace API
}  // namespace Velmor
