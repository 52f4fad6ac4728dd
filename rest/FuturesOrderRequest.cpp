/*
 * Queries futures orders and decodes them through the shared trading record decoders. The response
 * hides the concrete list type behind an OS::Object pointer, so this code does not depend on the
 * trading model.
 */
#include "rest/FuturesOrderRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesOrderResponse);
VELMOR_DEFINE_CLASS_ID(FuturesOrderRequest);

FuturesOrderRequest::Url::Url(const FuturesOrderRequestParam& p) : VelmorUrl(p.site) {
    setPath("future/api/getorder.do");
    addParam("symbol", p.symbol);
    addParam("contractId", p.contractId);
    addParam("orderId", p.orderId);
    addParam("status", p.status);
}

std::shared_ptr<API::Url> FuturesOrderRequest::Url::create(const FuturesOrderRequestParam& p) {
    return std::make_shared<Url>(p);
}

FuturesOrderRequest::FuturesOrderRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesOrderRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesOrderResponse> FuturesOrderRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesOrderResponse>();
    const auto decoders = tradingRecordDecoders();
    // Decoding a null array first gives orders its empty list. It then stays in place if the reply
    // failed or has no "orders" array, so readers need not treat those cases apart.
    r->orders = decodeTradingRecord(decoders->futuresOrders, "futuresOrders", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        // The array belongs to doc, so it has to be decoded before doc goes out of scope at the
        // end of this method.
        if (const rapidjson::Value* a = Json::findArray(doc, "orders"))
            r->orders = decodeTradingRecord(decoders->futuresOrders, "futuresOrders", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
