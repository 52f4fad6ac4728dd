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

void FuturesTradeKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("current_symbol", p.currentSymbol);
    url.addParam("type", p.type);
    url.addParam("contractId", p.contractId);
    url.addParam("price", p.price);
    url.addParam("matchPrice", p.matchPrice);
    url.addParam("amount", p.amount);
    url.addParam("leverRate", p.leverRate);
}

void FuturesTrailTradeKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("current_symbol", p.currentSymbol);
    url.addParam("type", p.type);
    url.addParam("contractId", p.contractId);
    url.addParam("price", p.price);
    url.addParam("amount", p.amount);
    url.addParam("leverRate", p.leverRate);
    url.addParam("range", p.range);
}

void writeFuturesCancel(Url& url, const FuturesCancelParam& p) {
    url.addParam("orderId", p.orderId);
    url.addParam("contractId", p.contractId);
}

void FuturesDealAllKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("type", p.type);
    url.addParam("contractId", p.contractId);
    url.addParam("leverRate", p.leverRate);
}

void FuturesOrderKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("contractId", p.contractId);
    url.addParam("orderId", p.orderId);
    url.addParam("status", p.status);
}

void FuturesOrderKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "orders", &TradingRecordDecoders::futuresOrders, "futuresOrders");
}

void FuturesTrailOrdersKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("status", p.status);
    url.addParam("currentPage", p.currentPage);
    url.addParam("pageSize", p.pageSize);
}

void FuturesTrailOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.trailOrders = decodeRecordList(root, r.success, "trackList", &TradingRecordDecoders::futuresTrailOrders,
                                     "futuresTrailOrders");
}

void FuturesEntrustDetailKind::write(Url& url, const Param& p) {
    url.addParam("orderId", p.orderId);
    url.addParam("contractId", p.contractId);
    url.addParam("status", p.status);
    url.addParam("currentPage", p.currentPage);
    url.addParam("pageSize", p.pageSize);
}

void FuturesEntrustDetailKind::read(const Json::Value& root, Response& r, const Context&) {
    if (!r.success) return;
    if (const Json::Value* a = Json::findArray(root, "fCOList")) r.details.parseJsonArray(*a);
}

// ---- Account and margin ----

void UserInfoFuturesKind::read(const Json::Value& root, Response& r, const Context&) {
    const auto decoders = tradingRecordDecoders();
    const Json::Value* info = r.success ? Json::findObject(root, "info") : nullptr;
    r.account = decodeTradingRecord(decoders->futuresAccount, "futuresAccount", info);
}

void FuturesPositionKind::read(const Json::Value& root, Response& r, const Context& coinName) {
    const auto decoders = tradingRecordDecoders();
    const Json::Value* holding = r.success ? Json::findArray(root, "holding") : nullptr;
    r.positions = decodeTradingRecord(decoders->futuresPositions, "futuresPositions", holding, coinName);
}

void FuturesMarginModeKind::write(Url& url, const Param& p) { url.addParam("direction", p.direction); }

void FuturesCrossLeverKind::write(Url& url, const Param& p) {
    url.addDoubleParam("leverRate", p.leverRate);
    url.addIntParam("symbol", p.symbol);
}

void writeFixedBond(Url& url, const FuturesFixedBondParam& p) {
    url.addParam("type", p.type);
    url.addParam("contractId", p.contractId);
    url.addParam("amount", p.amount);
    url.addParam("leverRate", p.leverRate);
}

void FuturesTransferKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("amount", p.amount);
    url.addParam("type", p.type);
}

void DeliveryTimerKind::write(Url& url, const Param& p) { url.addParam("contractId", p.contractId); }

void DeliveryTimerKind::read(const Json::Value& root, Response& r, const Context&) {
    if (r.success) Json::readInt64(root, "timer", r.timer);
}

}  // namespace API
}  // namespace Velmor
