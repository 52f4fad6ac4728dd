/*
 * Decodes the order lists of the five strategy kinds and holds the compiled code of all fifteen
 * requests. Each read passes decodeRecordList the name of the reply's array, a pointer to the
 * decoder member and that decoder's name as text.
 */
#include "rest/requests/StrategyRequests.h"

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace API {

// Each line answers an extern template line in the header; a kind declared there without its line
// here fails at link time.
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

// The success flag is passed on, not tested here: a refused reply also goes through
// decodeRecordList, which then uses a null array.
void SpotIcebergOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "continuousEntrustList", &TradingRecordDecoders::spotIcebergOrders, "spotIcebergOrders");
}

void SpotOcoOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "ocoList", &TradingRecordDecoders::spotOcoOrders, "spotOcoOrders");
}

void SpotTrailOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "trackList", &TradingRecordDecoders::spotTrailOrders, "spotTrailOrders");
}

// The array is named "planList", not after the kind; the member pointer and the text name must
// change together.
void SpotTriggerOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "planList", &TradingRecordDecoders::spotTriggerOrders, "spotTriggerOrders");
}

void SpotTWAPOrdersKind::read(const Json::Value& root, Response& r, const Context&) {
    r.orders = decodeRecordList(root, r.success, "initiativeEntrustList", &TradingRecordDecoders::spotTWAPOrders, "spotTWAPOrders");
}

}  // namespace API
}  // namespace Velmor
