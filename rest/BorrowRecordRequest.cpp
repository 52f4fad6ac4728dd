/*
 * Asks for one page of borrow orders, chosen by symbol, status and page number, and decodes the
 * rows through the shared trading record decoders. decode sets a default list first and replaces
 * it only when a successful reply holds an array.
 */
#include "rest/BorrowRecordRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowRecordResponse);
VELMOR_DEFINE_CLASS_ID(BorrowRecordRequest);

BorrowRecordRequest::Url::Url(const BorrowRecordParam& p) : VelmorUrl(p.site) {
    setPath("api/borrowRecord.do");
    addParam("symbol", p.symbol);
    addParam("status", p.status);
    addParam("currentPage", p.currentPage);
}

std::shared_ptr<API::Url> BorrowRecordRequest::Url::create(const BorrowRecordParam& p) {
    return std::make_shared<Url>(p);
}

BorrowRecordRequest::BorrowRecordRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> BorrowRecordRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<BorrowRecordResponse> BorrowRecordRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<BorrowRecordResponse>();
    const auto decoders = tradingRecordDecoders();
    // The null list stands for no rows. This result is what the caller gets when the reply fails
    // or lacks "lendOrdersList".
    r->borrows = decodeTradingRecord(decoders->borrows, "borrows", nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        // The server's key is "lendOrdersList", while the decoder is told the record name
        // "borrows".
        if (const rapidjson::Value* a = Json::findArray(doc, "lendOrdersList"))
            r->borrows = decodeTradingRecord(decoders->borrows, "borrows", a);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
