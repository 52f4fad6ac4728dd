/*
 * Asks for one borrow order and decodes its detail rows through the shared trading record
 * decoders. The response gets a details object first, and a successful reply that has the list
 * replaces it.
 */
#include "rest/BorrowDetailRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowDetailResponse);
VELMOR_DEFINE_CLASS_ID(BorrowDetailRequest);

BorrowDetailRequest::Url::Url(const BorrowIdParam& p) : VelmorUrl(p.site) {
    setPath("api/borrowDetail.do");
    addParam("id", p.id);
    addParam("type", p.typeOrIspre);
}

std::shared_ptr<API::Url> BorrowDetailRequest::Url::create(const BorrowIdParam& p) {
    return std::make_shared<Url>(p);
}

BorrowDetailRequest::BorrowDetailRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> BorrowDetailRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<BorrowDetailResponse> BorrowDetailRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<BorrowDetailResponse>();
    const auto decoders = tradingRecordDecoders();
    // Decoding with a null list comes before the reply is examined, so a refused request, or a
    // reply without the list, still gives the decoder's result for no rows.
    r->details = decodeTradingRecord(decoders->borrowDetails, "borrowDetails", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        // The reply's key differs from the record name "borrowDetails" given to the decoder; keep
        // the two apart.
        if (const rapidjson::Value* a = Json::findArray(doc, "lendOrdersRecordList"))
            r->details = decodeTradingRecord(decoders->borrowDetails, "borrowDetails", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
