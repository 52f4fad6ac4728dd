/*
 * Fills the lending responses from parsed replies. Each read gets the reply's root and a response
 * whose success flag is already settled; the record lists and the borrow info go through the
 * trading model's decoders, while plain figures are read straight into fields that keep their
 * defaults when a member is missing.
 */
#include "rest/requests/LendingRequests.h"

#include "rest/ProtocolCodes.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(BorrowsResponse);
VELMOR_DEFINE_CLASS_ID(BorrowSubmitResponse);
VELMOR_DEFINE_CLASS_ID(BorrowRecordResponse);
VELMOR_DEFINE_CLASS_ID(BorrowDetailResponse);
VELMOR_DEFINE_CLASS_ID(RepayInfo);
VELMOR_DEFINE_CLASS_ID(RepayInfoResponse);
VELMOR_DEFINE_CLASS_ID(RepayRecordResponse);
VELMOR_DEFINE_CLASS_ID(RepaySubmitResponse);

// The header declares these instantiations extern, so other units rely on the ones made here; a
// kind left out would fail at link time.
template class Request<BorrowsKind>;
template class Request<BorrowSubmitKind>;
template class Request<BorrowCancelKind>;
template class Request<BorrowRecordKind>;
template class Request<BorrowDetailKind>;
template class Request<RepayInfoKind>;
template class Request<RepayRecordKind>;
template class Request<RepaySubmitKind>;

void BorrowsKind::read(const Json::Value& root, Response& r, const Context&) {
    const auto decoders = tradingRecordDecoders();
    if (r.success) {
        // Left uninitialised because readInt writes it whenever it answers true, and it is used
        // only then.
        int32_t symbol;
        if (Json::readInt(root, "symbol", symbol)) {
            if (symbol == 1) r.currency = 1;
            else if (symbol == 2) r.currency = 2;
            else if (symbol == 3) r.currency = 0;
            else r.currency = -1;  // a currency the client does not know: never filed as another
        }
    }
    // The decoder is called in either case, but gets the root only for a successful reply in a
    // known currency. A "symbol" of 7 gives currency -1 and a null root; a failed reply keeps
    // currency 1 and also passes null.
    const bool known = r.success && r.currency >= 0;
    r.info = decodeTradingRecord(decoders->borrowInfo, "borrowInfo", r.currency, known ? &root : nullptr);
}

void BorrowSubmitKind::read(const Json::Value& root, Response& r, const Context&) {
    Json::readInt(root, "resultCode", r.resultCode);
}

void BorrowRecordKind::read(const Json::Value& root, Response& r, const Context&) {
    // BorrowRecordKind::streamed names the same array, and readStreamed fills the same field, so
    // the two paths must stay in step.
    r.borrows = decodeRecordList(root, r.success, "lendOrdersList", &TradingRecordDecoders::borrows, "borrows");
}

void BorrowDetailKind::read(const Json::Value& root, Response& r, const Context&) {
    r.details = decodeRecordList(root, r.success, "lendOrdersRecordList", &TradingRecordDecoders::borrowDetails,
                                 "borrowDetails");
}

void RepayInfoKind::read(const Json::Value& root, Response& r, const Context&) {
    // A failed reply keeps the defaults: both amounts 0 and symbol 1.
    if (!r.success) return;
    Json::readDouble(root, "backMoney", r.repayInfo.backMoney);
    Json::readDouble(root, "money", r.repayInfo.money);
    Json::readInt(root, "symbol", r.repayInfo.symbol);
}

void RepayRecordKind::read(const Json::Value& root, Response& r, const Context&) {
    r.records = decodeRecordList(root, r.success, "lendRepayRecordList", &TradingRecordDecoders::repayRecords,
                                 "repayRecords");
}

void RepaySubmitKind::read(const Json::Value& root, Response& r, const Context&) {
    // A reference, so the switch sees what readInt stored, or the default 0 when the code is
    // absent.
    int32_t& code = r.resultCode;
    Json::readInt(root, "resultCode", code);
    switch (code) {
        case Code::kRepayRequestFailed: r.message = L"请求失败"; break;
        case Code::kRepayAccountFrozen: r.message = L"账户被冻结"; break;
        case Code::kRepayParentAccountFrozen: r.message = L"父级账户被冻结"; break;
        case Code::kRepayFundsShort: r.message = L"用户资金不足"; break;
        case Code::kRepayBadParameter: r.message = L"非法参数"; break;
        case Code::kRepayBadRequest: r.message = L"非法请求"; break;
        default: break;
    }
}

}  // namespace API
}  // namespace Velmor
