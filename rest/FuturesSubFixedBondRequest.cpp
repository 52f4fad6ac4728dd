/*
 * Sends a request to take margin out of a fixed-margin position, then decodes the common reply.
 * Nothing is computed locally: the new margin is not part of the decoded result.
 */
#include "rest/FuturesSubFixedBondRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesSubFixedBondResponse);
VELMOR_DEFINE_CLASS_ID(FuturesSubFixedBondRequest);

FuturesSubFixedBondRequest::Url::Url(const FuturesFixedBondParam& p) : VelmorUrl(p.site) {
    setPath("future/api/subtractFixedBond.do");
    addParam("type", p.type);
    addParam("contractId", p.contractId);
    // Sent as the caller supplied it, with no sign change; the path already says that this amount
    // is subtracted.
    addParam("amount", p.amount);
    addParam("leverRate", p.leverRate);
}

std::shared_ptr<API::Url> FuturesSubFixedBondRequest::Url::create(const FuturesFixedBondParam& p) {
    return std::make_shared<Url>(p);
}

FuturesSubFixedBondRequest::FuturesSubFixedBondRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesSubFixedBondRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesSubFixedBondResponse> FuturesSubFixedBondRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesSubFixedBondResponse>();
    // Fills the inherited fields, including success, which tells a refused withdrawal from an
    // accepted one.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
