/*
 * Requests the repayments of one borrow order and decodes them with the shared trading record
 * decoders. The list type stays hidden behind OS::Object, so this code depends on the decoder and
 * not on the model class.
 */
#include "rest/RepayRecordRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(RepayRecordResponse);
VELMOR_DEFINE_CLASS_ID(RepayRecordRequest);

RepayRecordRequest::Url::Url(const RepayRecordParam& p) : VelmorUrl(p.site) {
    setPath("api/repayRecord.do");
    addParam("id", p.id);
    addParam("lid", p.lid);
    addParam("type", p.type);
}

std::shared_ptr<API::Url> RepayRecordRequest::Url::create(const RepayRecordParam& p) {
    return std::make_shared<Url>(p);
}

RepayRecordRequest::RepayRecordRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> RepayRecordRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<RepayRecordResponse> RepayRecordRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<RepayRecordResponse>();
    const auto decoders = tradingRecordDecoders();
    // Filled from a null array before the reply is judged, so a refused reply, or one without
    // "lendRepayRecordList", still carries what the decoder makes of no rows. A successful reply
    // with the array replaces it.
    r->records = decodeTradingRecord(decoders->repayRecords, "repayRecords", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        if (const rapidjson::Value* a = Json::findArray(doc, "lendRepayRecordList"))
            r->records = decodeTradingRecord(decoders->repayRecords, "repayRecords", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
