#include "rest/requests/StrategyRequests.h"

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

void writeStrategyOrders(Url& url, const StrategyOrdersParam& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("sign", p.sign);
    url.addParam("currentPage", p.currentPage);
    url.addParam("pageLength", p.pageLength);
}

void writeStrategyCancel(Url& url, const StrategyCancelParam& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("id", p.id);
}

template class Request<SpotIcebergTradeKind>;
template class Request<SpotIcebergOrdersKind>;
template class Request<SpotIcebergCancelKind>;
template class Request<SpotOcoTradeKind>;
template class Request<SpotOcoOrdersKind>;
template class Request<SpotOcoCancelKind>;
template class Request<SpotTrailTradeKind>;
template class Request<SpotTrailOrdersKind>;
template class Request<SpotTrailCancelKind>;
template class Request<SpotTriggerTradeKind>;
template class Request<SpotTriggerOrdersKind>;
template class Request<SpotTriggerCancelKind>;
template class Request<SpotTWAPTradeKind>;
template class Request<SpotTWAPOrdersKind>;
template class Request<SpotTWAPCancelKind>;

void SpotIcebergTradeKind::write(Url& url, const Param& p) {
    url.addParam("tradePwd", p.tradePwd);
    url.addParam("type", p.type);
    url.addParam("symbol", p.symbol);
    url.addParam("depthRange", p.depthRange);
    url.addParam("tradeValue", p.tradeValue);
    url.addParam("singleAvg", p.singleAvg);
    url.addParam("protePrice", p.protePrice);
}

void SpotIcebergOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "continuousEntrustList", &TradingRecordDecoders::spotIcebergOrders, "spotIcebergOrders");
}

void SpotOcoTradeKind::write(Url& url, const Param& p) {
    url.addParam("tradePwd", p.tradePwd);
    url.addParam("type", p.type);
    url.addParam("symbol", p.symbol);
    url.addParam("openAmount", p.openAmount);
    url.addParam("spTriggerPrice", p.spTriggerPrice);
    url.addParam("spPrice", p.spPrice);
    url.addParam("slTriggerPrice", p.slTriggerPrice);
    url.addParam("slPrice", p.slPrice);
}

void SpotOcoOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "ocoList", &TradingRecordDecoders::spotOcoOrders, "spotOcoOrders");
}

void SpotTrailTradeKind::write(Url& url, const Param& p) {
    url.addParam("tradePwd", p.tradePwd);
    url.addParam("type", p.type);
    url.addParam("symbol", p.symbol);
    url.addParam("tradeValue", p.tradeValue);
    url.addParam("range", p.range);
    url.addParam("protePrice", p.protePrice);
}

void SpotTrailOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "trackList", &TradingRecordDecoders::spotTrailOrders, "spotTrailOrders");
}

void SpotTriggerTradeKind::write(Url& url, const Param& p) {
    url.addParam("tradePwd", p.tradePwd);
    url.addParam("type", p.type);
    url.addParam("symbol", p.symbol);
    url.addParam("marketed", p.marketed);
    url.addParam("amount", p.amount);
    url.addParam("price", p.price);
    url.addParam("triggerPrice", p.triggerPrice);
}

void SpotTriggerOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "planList", &TradingRecordDecoders::spotTriggerOrders, "spotTriggerOrders");
}

void SpotTWAPTradeKind::write(Url& url, const Param& p) {
    url.addParam("tradePwd", p.tradePwd);
    url.addParam("type", p.type);
    url.addParam("symbol", p.symbol);
    url.addParam("priceRange", p.priceRange);
    url.addParam("tradeValue", p.tradeValue);
    url.addParam("orderRatio", p.orderRatio);
    url.addParam("singleMax", p.singleMax);
    url.addParam("protePrice", p.protePrice);
    url.addParam("orderInterval", p.orderInterval);
}

void SpotTWAPOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "initiativeEntrustList", &TradingRecordDecoders::spotTWAPOrders, "spotTWAPOrders");
}

}  // namespace API
}  // namespace Velmor
