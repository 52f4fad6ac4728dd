/*
 * Sends the cancel of one iceberg order and decodes the reply, which holds only the common
 * strategy fields.
 */
#include "rest/SpotIcebergCancelRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotIcebergCancelResponse);
VELMOR_DEFINE_CLASS_ID(SpotIcebergCancelRequest);

// Both values default to "0" in StrategyCancelParam, so the caller must fill in the id of the
// order to cancel.
SpotIcebergCancelRequest::Url::Url(const StrategyCancelParam& p) : VelmorUrl(p.site) {
    setPath("api/cancelContinuousEntrust.do");
    addParam("symbol", p.symbol);
    addParam("id", p.id);
}

std::shared_ptr<API::Url> SpotIcebergCancelRequest::Url::create(const StrategyCancelParam& p) {
    return std::make_shared<Url>(p);
}

SpotIcebergCancelRequest::SpotIcebergCancelRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotIcebergCancelRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotIcebergCancelResponse> SpotIcebergCancelRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotIcebergCancelResponse>();
    // StrategyApiResponse does the parsing here, not the ApiResponse used by the repayment
    // requests, so session and error handling follow the strategy rules.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
