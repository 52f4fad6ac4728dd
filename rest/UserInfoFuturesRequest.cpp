/*
 * Fetches the futures account and turns the reply's "info" object into an account record. The
 * record's type is not known here: decode takes the installed futuresAccount decoder and stores
 * its result as an OS::Object. The envelope is read before "info", since success decides whether
 * the object is looked at.
 */
#include "rest/UserInfoFuturesRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(UserInfoFuturesResponse);
VELMOR_DEFINE_CLASS_ID(UserInfoFuturesRequest);

UserInfoFuturesRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("future/api/userinfo.do");

}

std::shared_ptr<API::Url> UserInfoFuturesRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

UserInfoFuturesRequest::UserInfoFuturesRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> UserInfoFuturesRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<UserInfoFuturesResponse> UserInfoFuturesRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<UserInfoFuturesResponse>();
    const auto decoders = tradingRecordDecoders();
    // Gives account the decoder's null-input result, which stays if the call fails or has no
    // "info".
    r->account = decodeTradingRecord(decoders->futuresAccount, "futuresAccount", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* info = Json::findObject(doc, "info"))
            r->account = decodeTradingRecord(decoders->futuresAccount, "futuresAccount", info);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
