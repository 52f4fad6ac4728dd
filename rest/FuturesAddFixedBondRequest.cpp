/*
 * Builds the address for adding margin to a position from the type, contract, amount and lever
 * rate, and decodes the common reply fields. parseResponse forwards to the static decode, so both
 * routes give the same response.
 */
#include "rest/FuturesAddFixedBondRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesAddFixedBondResponse);
VELMOR_DEFINE_CLASS_ID(FuturesAddFixedBondRequest);

FuturesAddFixedBondRequest::Url::Url(const FuturesFixedBondParam& p) : VelmorUrl(p.site) {
    setPath("future/api/addFixedBond.do");
    addParam("type", p.type);
    addParam("contractId", p.contractId);
    addParam("amount", p.amount);
    addParam("leverRate", p.leverRate);
}

std::shared_ptr<API::Url> FuturesAddFixedBondRequest::Url::create(const FuturesFixedBondParam& p) {
    return std::make_shared<Url>(p);
}

FuturesAddFixedBondRequest::FuturesAddFixedBondRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesAddFixedBondRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesAddFixedBondResponse> FuturesAddFixedBondRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesAddFixedBondResponse>();
    // Nothing else is read: the reply tells only how the request went, so the position's new
    // margin has to come from elsewhere.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
