/*
 * Puts the flag from the parameters into the address and decodes the reply. parseResponse only
 * forwards to the static decode, which lets ApiResponse::parse fill the result.
 */
#include "rest/AutoConvertRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(AutoConvertResponse);
VELMOR_DEFINE_CLASS_ID(AutoConvertRequest);

AutoConvertRequest::Url::Url(const AutoConvertParam& p) : VelmorUrl(p.site) {
    setPath("future/api/autoConvert.do");
    addParam("flag", p.flag);
}

std::shared_ptr<API::Url> AutoConvertRequest::Url::create(const AutoConvertParam& p) {
    return std::make_shared<Url>(p);
}

AutoConvertRequest::AutoConvertRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> AutoConvertRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<AutoConvertResponse> AutoConvertRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<AutoConvertResponse>();
    // The response has no fields of its own, so the base class parser does all the reading and its
    // success flag is the outcome.
    ApiResponse::parse(doc, *r);
    return r;
}

}  // namespace API
}  // namespace Velmor
