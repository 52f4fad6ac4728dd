/*
 * Sends the close-position call and decodes its answer, which carries nothing beyond the common
 * ApiResponse part.
 */
#include "rest/FuturesDealAllRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesDealAllResponse);
VELMOR_DEFINE_CLASS_ID(FuturesDealAllRequest);

FuturesDealAllRequest::Url::Url(const FuturesDealAllParam& p) : VelmorUrl(p.site) {
    setPath("future/api/futureDealAll.do");
    addParam("symbol", p.symbol);
    addParam("type", p.type);
    addParam("contractId", p.contractId);
    addParam("leverRate", p.leverRate);
}

std::shared_ptr<API::Url> FuturesDealAllRequest::Url::create(const FuturesDealAllParam& p) {
    // Inside this scope Url means the nested class, not API::Url; the result is converted to the
    // base pointer on return.
    return std::make_shared<Url>(p);
}

FuturesDealAllRequest::FuturesDealAllRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> FuturesDealAllRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<FuturesDealAllResponse> FuturesDealAllRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<FuturesDealAllResponse>();
    // This is the whole decoding step, since the response type has no fields of its own. The
    // object is returned whatever success says, so callers must look at that flag.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
