/*
 * Fetches the open positions and keeps those of one coin. The Url adds no coin, so the choice is
 * made while decoding: the constructor stores the coin name, parseResponse hands it to the static
 * decode, and that passes it to the record decoder.
 */
#include "rest/FuturesPositionRequest.h"

#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesPositionResponse);
VELMOR_DEFINE_CLASS_ID(FuturesPositionRequest);

FuturesPositionRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("future/api/holding.do");
}

std::shared_ptr<API::Url> FuturesPositionRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

FuturesPositionRequest::FuturesPositionRequest(std::string coin,
                                               std::shared_ptr<NData::Account> account)
    : RequestKind(std::move(account)), coinName(std::move(coin)) {}

std::shared_ptr<OS::Object> FuturesPositionRequest::parseResponse(const std::string& body) {
    // decode is static and cannot read the member, so the coin is passed explicitly.
    return decode(body, coinName);
}

std::shared_ptr<FuturesPositionResponse> FuturesPositionRequest::decode(
    const std::string& body, const std::string& coinName) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesPositionResponse>();
    const auto decoders = tradingRecordDecoders();
    // Sets the list for the no-data case first; a successful reply with a "holding" array replaces
    // it below. Both calls need the same coinName.
    r->positions =
        decodeTradingRecord(decoders->futuresPositions, "futuresPositions", nullptr, coinName);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* holding = Json::findArray(doc, "holding"))
            r->positions =
                decodeTradingRecord(decoders->futuresPositions, "futuresPositions", holding, coinName);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
