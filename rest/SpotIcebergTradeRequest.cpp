/*
 * Sends a new iceberg order and reads the reply. Url turns a SpotIcebergTradeParam into request
 * parameters, and parseResponse passes the reply body to decode, which leaves all field reading to
 * StrategyApiResponse::parse.
 */
#include "rest/SpotIcebergTradeRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotIcebergTradeResponse);
VELMOR_DEFINE_CLASS_ID(SpotIcebergTradeRequest);

SpotIcebergTradeRequest::Url::Url(const SpotIcebergTradeParam& p) : VelmorUrl(p.site) {
    setPath("api/submitContinuousEntrust.do");
    // The parameter values go out as the caller set them; nothing in this constructor checks or
    // converts them, so amounts and prices must already be in the form the server expects.
    addParam("tradePwd", p.tradePwd);
    addParam("type", p.type);
    addParam("symbol", p.symbol);
    addParam("depthRange", p.depthRange);
    addParam("tradeValue", p.tradeValue);
    addParam("singleAvg", p.singleAvg);
    addParam("protePrice", p.protePrice);
}

std::shared_ptr<API::Url> SpotIcebergTradeRequest::Url::create(const SpotIcebergTradeParam& p) {
    return std::make_shared<Url>(p);
}

SpotIcebergTradeRequest::SpotIcebergTradeRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> SpotIcebergTradeRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<SpotIcebergTradeResponse> SpotIcebergTradeRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<SpotIcebergTradeResponse>();
    // Fills the shared base fields in place, through a reference to the new response.
    StrategyApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
