/*
 * Reads the futures replies that carry content and instantiates the request class of each futures
 * kind. The readers share one pattern: look at r.success, find the named array or object under the
 * root, and pass it to a decoder whose result goes into the response. Orders, trailing orders,
 * account and positions go through the trading record decoders, while the deals of one order are
 * parsed by the response's own list.
 */
#include "rest/requests/FuturesRequests.h"

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesOrderResponse);
VELMOR_DEFINE_CLASS_ID(FuturesTrailOrdersResponse);
VELMOR_DEFINE_CLASS_ID(FuturesEntrustDetailResponse);
VELMOR_DEFINE_CLASS_ID(UserInfoFuturesResponse);
VELMOR_DEFINE_CLASS_ID(FuturesPositionResponse);
VELMOR_DEFINE_CLASS_ID(DeliveryTimerResponse);

// These lines pair one for one with the header's extern declarations, which suppress implicit
// instantiation; a line missing here can leave users of that request with unresolved symbols at
// link time.
template class Request<FuturesTradeKind>;
template class Request<FuturesTrailTradeKind>;
template class Request<FuturesOrderCancelKind>;
template class Request<FuturesBatchCancelKind>;
template class Request<FuturesTrailCancelKind>;
template class Request<FuturesDealAllKind>;
template class Request<FuturesOrderKind>;
template class Request<FuturesTrailOrdersKind>;
template class Request<FuturesEntrustDetailKind>;
template class Request<UserInfoFuturesKind>;
template class Request<FuturesPositionKind>;
template class Request<FuturesMarginModeKind>;
template class Request<FuturesCrossLeverKind>;
template class Request<FuturesAddFixedBondKind>;
template class Request<FuturesSubFixedBondKind>;
template class Request<FuturesTransferKind>;
template class Request<DeliveryTimerKind>;

// ---- Trading and orders ----

void FuturesOrderKind::read(const Json::Value& root, Response& r, const Context&) {
    // The array name must stay the same as in the kind's streamed entry, which covers the same
    // records.
    r.orders = decodeRecordList(root, r.success, "orders", &TradingRecordDecoders::futuresOrders, "futuresOrders");
}

void FuturesTrailOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.trailOrders = decodeRecordList(root, r.success, "trackList", &TradingRecordDecoders::futuresTrailOrders,
                                     "futuresTrailOrders");
}

void FuturesEntrustDetailKind::read(const Json::Value& root, Response& r, const Context&) {
    // A refused reply and one without the array both leave the list empty.
    if (!r.success) return;
    if (const Json::Value* a = Json::findArray(root, "fCOList")) r.details.parseJsonArray(*a);
}

// ---- Account and margin ----

void UserInfoFuturesKind::read(const Json::Value& root, Response& r, const Context&) {
    const auto decoders = tradingRecordDecoders();
    const Json::Value* info = r.success ? Json::findObject(root, "info") : nullptr;
    // An accepted reply without the record is unreadable: no record, rather than an empty
    // one that would blank the stored account.
    if (r.success && !info) return;
    // A refused reply also gets here, with info null; only an accepted reply without the record
    // has returned above.
    r.account = decodeTradingRecord(decoders->futuresAccount, "futuresAccount", info);
}

void FuturesPositionKind::read(const Json::Value& root, Response& r, const Context& coinName) {
    const auto decoders = tradingRecordDecoders();
    const Json::Value* holding = r.success ? Json::findArray(root, "holding") : nullptr;
    // The same for an accepted reply without its array (an empty array is no positions).
    if (r.success && !holding) return;
    // coinName goes to the decoder along with the whole array; no rows are picked out here.
    r.positions = decodeTradingRecord(decoders->futuresPositions, "futuresPositions", holding, coinName);
}

void FuturesCrossLeverKind::write(Url& url, const Param& p) {
    url.addDoubleParam("leverRate", p.leverRate);
    url.addIntParam("symbol", p.symbol);
}

void DeliveryTimerKind::read(const Json::Value& root, Response& r, const Context&) {
    // After a refusal timer keeps its initial 0, so r.success must be checked before 0 is taken as
    // a time.
    if (r.success) Json::readInt64(root, "timer", r.timer);
}

}  // namespace API
}  // namespace Velmor
