#pragma once
// Futures: placing, cancelling and listing orders and trailing orders, the deals of one
// order, and the account as a whole (balances, positions, margin mode, lever rate, fixed
// margin, transfers, time to delivery). Every kind but the delivery timer is private.

#include <cstdint>
#include <memory>
#include <string>

#include "rest/requests/FuturesDetailItem.h"
#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace API {

// ---- Replies with content ----
// Lists and records of the futures trading model; empty (or its defaults) until filled, and
// filled only when the server accepted the call.

class FuturesOrderResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesOrderResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> orders;
};

class FuturesTrailOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesTrailOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> trailOrders;
};

class FuturesEntrustDetailResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesEntrustDetailResponse, ApiResponse)
public:
    FuturesDetailList details;
};

class UserInfoFuturesResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserInfoFuturesResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> account;  // futures account record "temp"
};

class FuturesPositionResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesPositionResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> positions;  // the rows of the request's coin
};

class DeliveryTimerResponse : public ApiResponse {
    VELMOR_CLASS_ID(DeliveryTimerResponse, ApiResponse)
public:
    int64_t timer = 0;  // milliseconds until delivery
};

// ---- Trading and orders ----

// "symbol", "current_symbol", "type", "contractId", "price", "matchPrice", "amount", "leverRate".
struct FuturesTradeKind : KindOf<FuturesTradeParam, EnvelopeReply<FuturesTradeKind>> {
    static constexpr KindInfo info{"FuturesTradeRequest", "future/api/trade.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
};

// "symbol", "current_symbol", "type", "contractId", "price", "amount", "leverRate", "range".
struct FuturesTrailTradeKind
    : KindOf<FuturesTrailTradeParam, EnvelopeReply<FuturesTrailTradeKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"FuturesTrailTradeRequest", "future/api/tradeTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy};
    static void write(Url& url, const Param& p);
};

// "orderId", "contractId": the three cancels.
void writeFuturesCancel(Url& url, const FuturesCancelParam& p);

struct FuturesOrderCancelKind : KindOf<FuturesCancelParam, EnvelopeReply<FuturesOrderCancelKind>> {
    static constexpr KindInfo info{"FuturesOrderCancelRequest", "future/api/cancelorder.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p) { writeFuturesCancel(url, p); }
};

// "orderId" holds the ids of one contract joined by ",".
struct FuturesBatchCancelKind : KindOf<FuturesCancelParam, EnvelopeReply<FuturesBatchCancelKind>> {
    static constexpr KindInfo info{"FuturesBatchCancelRequest", "future/api/batchcancelorder.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p) { writeFuturesCancel(url, p); }
};

struct FuturesTrailCancelKind
    : KindOf<FuturesCancelParam, EnvelopeReply<FuturesTrailCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"FuturesTrailCancelRequest", "future/api/cancelTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy};
    static void write(Url& url, const Param& p) { writeFuturesCancel(url, p); }
};

// "symbol", "type", "contractId", "leverRate".
struct FuturesDealAllKind : KindOf<FuturesDealAllParam, EnvelopeReply<FuturesDealAllKind>> {
    static constexpr KindInfo info{"FuturesDealAllRequest", "future/api/futureDealAll.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
};

// "symbol", "contractId", "orderId", "status"; on success "orders".
struct FuturesOrderKind : KindOf<FuturesOrderRequestParam, FuturesOrderResponse> {
    static constexpr KindInfo info{"FuturesOrderRequest", "future/api/getorder.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

// "symbol", "status", "currentPage", "pageSize" (not the record's order); on success
// "trackList".
struct FuturesTrailOrdersKind : KindOf<FuturesTrailOrdersParam, FuturesTrailOrdersResponse> {
    static constexpr KindInfo info{"FuturesTrailOrdersRequest", "future/api/listTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

// GET "orderId", "contractId", "status", "currentPage", "pageSize"; on success "fCOList".
struct FuturesEntrustDetailKind : KindOf<FuturesOrderQuery, FuturesEntrustDetailResponse> {
    static constexpr KindInfo info{"FuturesEntrustDetailRequest", "future/api/entrustDetail.do",
                                   HttpsExchange::kGet, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

// ---- Account and margin ----

// On success "info" fills the account record.
struct UserInfoFuturesKind : KindOf<SiteParam, UserInfoFuturesResponse> {
    static constexpr KindInfo info{"UserInfoFuturesRequest", "future/api/userinfo.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url&, const Param&) {}
    static void read(const Json::Value& root, Response& r, const Context&);
};

// The context is the coin ("BTC" or the other coin) whose rows of "holding" become
// positions: `new FuturesPositionRequest("LTC", account)`.
struct FuturesPositionKind : KindOf<SiteParam, FuturesPositionResponse, std::string> {
    static constexpr KindInfo info{"FuturesPositionRequest", "future/api/holding.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url&, const Param&) {}
    static void read(const Json::Value& root, Response& r, const Context& coinName);
};

// "direction".
struct FuturesMarginModeKind : KindOf<FuturesMarginModeParam, EnvelopeReply<FuturesMarginModeKind>> {
    static constexpr KindInfo info{"FuturesMarginModeRequest", "future/api/switchPosition.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
};

// "leverRate" with six decimals, then "symbol", neither percent-encoded.
struct FuturesCrossLeverKind : KindOf<FuturesCrossLeverParam, EnvelopeReply<FuturesCrossLeverKind>> {
    static constexpr KindInfo info{"FuturesCrossLeverRequest", "future/api/changeLeverRate.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
};

// "type", "contractId", "amount", "leverRate": adding and taking fixed margin.
void writeFixedBond(Url& url, const FuturesFixedBondParam& p);

struct FuturesAddFixedBondKind : KindOf<FuturesFixedBondParam, EnvelopeReply<FuturesAddFixedBondKind>> {
    static constexpr KindInfo info{"FuturesAddFixedBondRequest", "future/api/addFixedBond.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p) { writeFixedBond(url, p); }
};

struct FuturesSubFixedBondKind : KindOf<FuturesFixedBondParam, EnvelopeReply<FuturesSubFixedBondKind>> {
    static constexpr KindInfo info{"FuturesSubFixedBondRequest", "future/api/subtractFixedBond.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p) { writeFixedBond(url, p); }
};

// "symbol", "amount", "type".
struct FuturesTransferKind : KindOf<FuturesTransferParam, EnvelopeReply<FuturesTransferKind>> {
    static constexpr KindInfo info{"FuturesTransferRequest", "future/api/devolveFutureMoney.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
};

// Public GET "contractId"; on success "timer".
struct DeliveryTimerKind : KindOf<DeliveryTimerParam, DeliveryTimerResponse> {
    static constexpr KindInfo info{"DeliveryTimerRequest", "future/api/deliveryTimer.do", HttpsExchange::kGet,
                                   Access::Public, Envelope::Api};
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

using FuturesTradeRequest = Request<FuturesTradeKind>;
using FuturesTradeResponse = FuturesTradeKind::Response;
using FuturesTrailTradeRequest = Request<FuturesTrailTradeKind>;
using FuturesTrailTradeResponse = FuturesTrailTradeKind::Response;
using FuturesOrderCancelRequest = Request<FuturesOrderCancelKind>;
using FuturesOrderCancelResponse = FuturesOrderCancelKind::Response;
using FuturesBatchCancelRequest = Request<FuturesBatchCancelKind>;
using FuturesBatchCancelResponse = FuturesBatchCancelKind::Response;
using FuturesTrailCancelRequest = Request<FuturesTrailCancelKind>;
using FuturesTrailCancelResponse = FuturesTrailCancelKind::Response;
using FuturesDealAllRequest = Request<FuturesDealAllKind>;
using FuturesDealAllResponse = FuturesDealAllKind::Response;
using FuturesOrderRequest = Request<FuturesOrderKind>;
using FuturesTrailOrdersRequest = Request<FuturesTrailOrdersKind>;
using FuturesEntrustDetailRequest = Request<FuturesEntrustDetailKind>;
using UserInfoFuturesRequest = Request<UserInfoFuturesKind>;
using FuturesPositionRequest = Request<FuturesPositionKind>;
using FuturesMarginModeRequest = Request<FuturesMarginModeKind>;
using FuturesMarginModeResponse = FuturesMarginModeKind::Response;
using FuturesCrossLeverRequest = Request<FuturesCrossLeverKind>;
using FuturesCrossLeverResponse = FuturesCrossLeverKind::Response;
using FuturesAddFixedBondRequest = Request<FuturesAddFixedBondKind>;
using FuturesAddFixedBondResponse = FuturesAddFixedBondKind::Response;
using FuturesSubFixedBondRequest = Request<FuturesSubFixedBondKind>;
using FuturesSubFixedBondResponse = FuturesSubFixedBondKind::Response;
using FuturesTransferRequest = Request<FuturesTransferKind>;
using FuturesTransferResponse = FuturesTransferKind::Response;
using DeliveryTimerRequest = Request<DeliveryTimerKind>;

extern template class Request<FuturesTradeKind>;
extern template class Request<FuturesTrailTradeKind>;
extern template class Request<FuturesOrderCancelKind>;
extern template class Request<FuturesBatchCancelKind>;
extern template class Request<FuturesTrailCancelKind>;
extern template class Request<FuturesDealAllKind>;
extern template class Request<FuturesOrderKind>;
extern template class Request<FuturesTrailOrdersKind>;
extern template class Request<FuturesEntrustDetailKind>;
extern template class Request<UserInfoFuturesKind>;
extern template class Request<FuturesPositionKind>;
extern template class Request<FuturesMarginModeKind>;
extern template class Request<FuturesCrossLeverKind>;
extern template class Request<FuturesAddFixedBondKind>;
extern template class Request<FuturesSubFixedBondKind>;
extern template class Request<FuturesTransferKind>;
extern template class Request<DeliveryTimerKind>;

}  // namespace API
}  // namespace Velmor
