/*
 * Builds the form fields of a transfer from a FuturesTransferParam and turns the reply body into a
 * FuturesTransferResponse. The parsing sits in the static decode, and parseResponse only forwards
 * to it, handing the result back as a plain OS::Object.
 */
#include "rest/FuturesTransferRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesTransferResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTransferRequest);

FuturesTransferRequest::Url::Url(const FuturesTransferParam& p) : VelmorUrl(p.site) {
    setPath("future/api/devolveFutureMoney.do");
    addParam("symbol", p.symbol);
    addParam("amount", p.amount);
    addParam("type", p.type);
}

std::shared_ptr<API::Url> FuturesTransferRequest::Url::create(const FuturesTransferParam& p) {
    return std::make_shared<Url>(p);
}

FuturesTransferRequest::FuturesTransferRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesTransferRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesTransferResponse> FuturesTransferRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesTransferResponse>();
    // The response declares no fields of its own, so filling the ApiResponse part is the whole
    // decode.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
