/*
 * Asks for the lending state of one symbol and decodes it into a currency number and a borrow info
 * object. The currency must be settled before the info, because the decoder takes it as an
 * argument.
 */
#include "rest/BorrowsRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"
#include "rest/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowsResponse);
VELMOR_DEFINE_CLASS_ID(BorrowsRequest);

BorrowsRequest::Url::Url(const BorrowsParam& p) : VelmorUrl(p.site) {
    setPath("api/borrows.do");
    addParam("symbol", p.symbol);
}

std::shared_ptr<API::Url> BorrowsRequest::Url::create(const BorrowsParam& p) {
    return std::make_shared<Url>(p);
}

BorrowsRequest::BorrowsRequest(std::shared_ptr<NData::Account> account) : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> BorrowsRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<BorrowsResponse> BorrowsRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<BorrowsResponse>();
    const auto decoders = tradingRecordDecoders();
    // Gives the response an info object for currency 1, the field's default, in case the reply is
    // refused.
    r->info = decodeTradingRecord(decoders->borrowInfo, "borrowInfo", 1, nullptr);
    ApiResponse::parse(doc, *r);
    if (r->success) {
        int32_t symbol;
        if (Json::readInt(doc, "symbol", symbol)) {
            // The server's numbering differs from the response's: 1 and 2 stay as they are, but 3
            // becomes 0, cash. Another number leaves the default 1.
            if (symbol == 1) r->currency = 1;
            else if (symbol == 2) r->currency = 2;
            else if (symbol == 3) r->currency = 0;
        }
        r->info = decodeTradingRecord(decoders->borrowInfo, "borrowInfo", r->currency, &doc);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
