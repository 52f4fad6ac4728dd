/*
 * Describes each futures call as a compile-time kind, from which the Request template makes the
 * class that callers use. A kind joins a parameter record and a reply type with an info constant
 * (name, path, method, access, envelope, effect) and, where it has parameters of its own to send,
 * a fields table or a write function. Kinds whose reply has content add a read function that fills
 * it; the others take an EnvelopeReply. The order list can also arrive through readStreamed,
 * already decoded.
 */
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
    // Held as the base type, so a reader must cast it to the list type the decoder made. It is
    // filled either by read or by readStreamed, and both store to this one member.
    std::shared_ptr<OS::Object> orders;
};

// Carries the trailing orders apart from the plain ones. Unlike the order list it has no streamed
// path, so FuturesTrailOrdersKind::read is what fills it.
class FuturesTrailOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesTrailOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> trailOrders;
};

// Holds its list by value, so there is no null to test. An empty list can mean a refusal, a reply
// without the array, or an order without deals, and the success flag sets only the first apart.
class FuturesEntrustDetailResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesEntrustDetailResponse, ApiResponse)
public:
    FuturesDetailList details;
};

// Carries the account record, or null when an accepted reply came without "info". Success alone
// therefore does not prove that a record is there: test the pointer before replacing a stored
// account.
class UserInfoFuturesResponse : public ApiResponse {
    VELMOR_CLASS_ID(UserInfoFuturesResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> account;  // futures account record "temp"
};

// Tells "no positions" from "unreadable": an accepted reply with an empty "holding" array is
// decoded, while one without the array leaves the pointer null. Treating null as no positions
// would lose that difference.
class FuturesPositionResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesPositionResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> positions;  // the rows of the request's coin
};

// Carries a plain number, so its starting 0 looks the same as a received 0; the success flag has
// to be read with it.
class DeliveryTimerResponse : public ApiResponse {
    VELMOR_CLASS_ID(DeliveryTimerResponse, ApiResponse)
public:
    int64_t timer = 0;  // milliseconds until delivery
};

// ---- Trading and orders ----

struct FuturesTradeKind : KindOf<FuturesTradeParam, EnvelopeReply<FuturesTradeKind>> {
    // The first string repeats the name of the request alias at the end of the header, and nothing
    // ties the two together, so rename both. MovesMoney is stated because the call places an
    // order; the listing kinds leave that argument out and take the default of KindInfo.
    static constexpr KindInfo info{"FuturesTradeRequest", "future/api/trade.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    // Each entry pairs a wire name with the member that supplies its value. The two need not be
    // spelled alike: "current_symbol" is taken from currentSymbol.
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"current_symbol", &Param::currentSymbol}, {"type", &Param::type},
        {"contractId", &Param::contractId}, {"price", &Param::price}, {"matchPrice", &Param::matchPrice},
        {"amount", &Param::amount}, {"leverRate", &Param::leverRate}};
};

// Places a trailing order. It differs from the plain trade in sending "range" and no "matchPrice",
// and in its reply: StrategyApiResponse as the base and Envelope::Strategy in info. Those two
// belong together, so change them as a pair.
struct FuturesTrailTradeKind
    : KindOf<FuturesTrailTradeParam, EnvelopeReply<FuturesTrailTradeKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"FuturesTrailTradeRequest", "future/api/tradeTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"current_symbol", &Param::currentSymbol}, {"type", &Param::type},
        {"contractId", &Param::contractId}, {"price", &Param::price}, {"amount", &Param::amount},
        {"leverRate", &Param::leverRate}, {"range", &Param::range}};
};

// "orderId", "contractId": the three cancels.
inline constexpr Field<FuturesCancelParam> kFuturesCancelFields[]{{"orderId", &FuturesCancelParam::orderId},
                                                                  {"contractId", &FuturesCancelParam::contractId}};

// Cancels through the table shared by the three cancel kinds. What sets the kinds apart is the
// path, and for trailing orders the envelope as well.
struct FuturesOrderCancelKind : KindOf<FuturesCancelParam, EnvelopeReply<FuturesOrderCancelKind>> {
    static constexpr KindInfo info{"FuturesOrderCancelRequest", "future/api/cancelorder.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    // A reference to the shared table, not a copy: an entry added there is sent by all three
    // cancels. The table has static storage, which is what lets a constexpr reference bind to it.
    static constexpr const auto& fields = kFuturesCancelFields;
};

// "orderId" holds the ids of one contract joined by ",".
struct FuturesBatchCancelKind : KindOf<FuturesCancelParam, EnvelopeReply<FuturesBatchCancelKind>> {
    // Same parameter record and table as the single cancel, so a batch such as "11,12,13" travels
    // in the one "orderId" value; one "contractId" goes with it and has to hold for every id.
    static constexpr KindInfo info{"FuturesBatchCancelRequest", "future/api/batchcancelorder.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr const auto& fields = kFuturesCancelFields;
};

// Cancels a trailing order. It takes the strategy reply and envelope as placing one does, though
// its parameters are those of the plain cancels.
struct FuturesTrailCancelKind
    : KindOf<FuturesCancelParam, EnvelopeReply<FuturesTrailCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"FuturesTrailCancelRequest", "future/api/cancelTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr const auto& fields = kFuturesCancelFields;
};

// Sends neither a price nor an amount: the request is described by symbol, type, contract and
// lever rate alone.
struct FuturesDealAllKind : KindOf<FuturesDealAllParam, EnvelopeReply<FuturesDealAllKind>> {
    static constexpr KindInfo info{"FuturesDealAllRequest", "future/api/futureDealAll.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"type", &Param::type}, {"contractId", &Param::contractId},
        {"leverRate", &Param::leverRate}};
};

// On success "orders".
struct FuturesOrderKind : KindOf<FuturesOrderRequestParam, FuturesOrderResponse> {
    // No effect is given, since this call only lists orders, even though it is a POST like the
    // calls that change something. The method is therefore no guide to whether a call acts on the
    // account.
    static constexpr KindInfo info{"FuturesOrderRequest", "future/api/getorder.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"contractId", &Param::contractId}, {"orderId", &Param::orderId},
        {"status", &Param::status}};
    // Decodes the orders from a complete document tree, as the alternative to the streamed pair
    // below. Both must end with the same kind of list in r.orders, because users of the response
    // cannot tell which one ran.
    static void read(const Json::Value& root, Response& r, const Context&);
    // Names the array whose elements go straight to a reader, and the decoder member that supplies
    // that reader. The name has to match the one read() looks up, or the two paths would take
    // different arrays.
    static constexpr StreamedRecords streamed{"orders", &TradingRecordDecoders::futuresOrdersReader};
    // Receives the finished list, so the root is left unused. The pointer is taken by value and
    // moved on, which hands over ownership without touching the reference count again.
    static void readStreamed(const Json::Value&, Response& r, std::shared_ptr<OS::Object> orders) {
        r.orders = std::move(orders);
    }
};

// The wire order is not the record's. On success "trackList".
struct FuturesTrailOrdersKind : KindOf<FuturesTrailOrdersParam, FuturesTrailOrdersResponse> {
    // Listing trailing orders uses the plain Api envelope, unlike placing and cancelling them,
    // which use Strategy. Copying info from one of those kinds would bring the wrong envelope
    // along.
    static constexpr KindInfo info{"FuturesTrailOrdersRequest", "future/api/listTrack.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    // The list is requested by page, so one reply need not hold all trailing orders; the caller
    // picks the page through currentPage and pageSize.
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"status", &Param::status}, {"currentPage", &Param::currentPage},
        {"pageSize", &Param::pageSize}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// GET; on success "fCOList".
struct FuturesEntrustDetailKind : KindOf<FuturesOrderQuery, FuturesEntrustDetailResponse> {
    static constexpr KindInfo info{"FuturesEntrustDetailRequest", "future/api/entrustDetail.do",
                                   HttpsExchange::kGet, Access::Private, Envelope::Api};
    // Paged like the trailing orders, but for one order: "orderId" and "contractId" go out
    // together with the status and the page.
    static constexpr Field<Param> fields[]{
        {"orderId", &Param::orderId}, {"contractId", &Param::contractId}, {"status", &Param::status},
        {"currentPage", &Param::currentPage}, {"pageSize", &Param::pageSize}};
    // Stores into the response's own list, which appends; the result is right because a new
    // response starts with an empty one.
    static void read(const Json::Value& root, Response& r, const Context&);
};

// ---- Account and margin ----

// On success "info" fills the account record.
struct UserInfoFuturesKind : KindOf<SiteParam, UserInfoFuturesResponse> {
    // Declares no fields table, as the account call adds no parameters of its own to those of
    // SiteParam.
    static constexpr KindInfo info{"UserInfoFuturesRequest", "future/api/userinfo.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// The context is the coin ("BTC" or the other coin) whose rows of "holding" become
// positions: `new FuturesPositionRequest("LTC", account)`.
struct FuturesPositionKind : KindOf<SiteParam, FuturesPositionResponse, std::string> {
    static constexpr KindInfo info{"FuturesPositionRequest", "future/api/holding.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    // coinName is used when the reply is read, to choose rows, and is not among the parameters
    // this kind declares. Asking for another coin therefore takes another request with its own
    // context, though the path is the same.
    static void read(const Json::Value& root, Response& r, const Context& coinName);
};

// Switches the margin mode with "direction" as its one field. It carries MovesMoney although it
// places no order, as do the lever rate and fixed margin calls.
struct FuturesMarginModeKind : KindOf<FuturesMarginModeParam, EnvelopeReply<FuturesMarginModeKind>> {
    static constexpr KindInfo info{"FuturesMarginModeRequest", "future/api/switchPosition.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{{"direction", &Param::direction}};
};

// "leverRate" with six decimals, then "symbol", neither percent-encoded.
struct FuturesCrossLeverKind : KindOf<FuturesCrossLeverParam, EnvelopeReply<FuturesCrossLeverKind>> {
    static constexpr KindInfo info{"FuturesCrossLeverRequest", "future/api/changeLeverRate.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    // Takes the place of a fields table, so a member added to the parameter record is not sent
    // until it is written here too. A rate of 10 goes out as "10.000000".
    static void write(Url& url, const Param& p);
};

// "type", "contractId", "amount", "leverRate": adding and taking fixed margin.
inline constexpr Field<FuturesFixedBondParam> kFixedBondFields[]{
    {"type", &FuturesFixedBondParam::type}, {"contractId", &FuturesFixedBondParam::contractId},
    {"amount", &FuturesFixedBondParam::amount}, {"leverRate", &FuturesFixedBondParam::leverRate}};

// Adds fixed margin. Direction is not a parameter: adding and taking send the same four fields,
// and the path alone decides which happens, so "amount" means the opposite under the kind below.
struct FuturesAddFixedBondKind : KindOf<FuturesFixedBondParam, EnvelopeReply<FuturesAddFixedBondKind>> {
    static constexpr KindInfo info{"FuturesAddFixedBondRequest", "future/api/addFixedBond.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr const auto& fields = kFixedBondFields;
};

// Takes fixed margin away, with the record and table of the adding kind. An entry changed in
// kFixedBondFields changes both calls.
struct FuturesSubFixedBondKind : KindOf<FuturesFixedBondParam, EnvelopeReply<FuturesSubFixedBondKind>> {
    static constexpr KindInfo info{"FuturesSubFixedBondRequest", "future/api/subtractFixedBond.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr const auto& fields = kFixedBondFields;
};

struct FuturesTransferKind : KindOf<FuturesTransferParam, EnvelopeReply<FuturesTransferKind>> {
    static constexpr KindInfo info{"FuturesTransferRequest", "future/api/devolveFutureMoney.do",
                                   HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
    // "type" sits beside symbol and amount in the same request, so one kind serves the transfers
    // that differ only in that value.
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"amount", &Param::amount}, {"type", &Param::type}};
};

// Public GET; on success "timer".
struct DeliveryTimerKind : KindOf<DeliveryTimerParam, DeliveryTimerResponse> {
    // The one kind here with public access. Like the deal list it is a GET, and it states no
    // effect.
    static constexpr KindInfo info{"DeliveryTimerRequest", "future/api/deliveryTimer.do", HttpsExchange::kGet,
                                   Access::Public, Envelope::Api};
    static constexpr Field<Param> fields[]{{"contractId", &Param::contractId}};
    // Copies "timer" only from an accepted reply; the contract it belongs to is not stored in the
    // response, so the caller has to remember which one it asked for.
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

// Keeps each including source from instantiating these classes again; the single instantiation is
// in the matching source file. A new kind needs a line in both lists: a line only here leaves its
// symbols undefined when linking.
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
