/*
 * Describes each strategy call as a kind: a struct naming its parameter and reply types, its path
 * and envelope, and the table of its form fields. Request<Kind> turns such a struct into a
 * request. Submits have a table each, while the list kinds share one and the cancel kinds another.
 * Only the list kinds declare a read, because their replies carry records to decode; a submit or
 * cancel is judged by its envelope alone.
 */
#pragma once
// Spot strategy orders of five kinds (iceberg, OCO, trail, trigger, TWAP), three calls each:
// submit, list one coin's orders (pending or history) and cancel one. All private POSTs.
// Submits and cancels answer with the strategy envelope ("errorCode" as text); the lists
// with the common one, and their records belong to the spot trading model.

#include <memory>

#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace API {

// A page of one kind's strategy orders: the spot trading model's list, empty until filled,
// filled only when the server accepted the call.
template <typename Kind>
class StrategyOrdersReply : public ApiResponse {
    // Kind is a parameter so that each list call gets its own reply type with its own class id,
    // though the content is the same. Kind is still incomplete where it is named in its own base
    // list, so this class body must not use its members.
    VELMOR_CLASS_ID(StrategyOrdersReply, ApiResponse)
public:
    // Null until read assigns the result of decodeRecordList. Held as the base Object, so this
    // layer needs no knowledge of the model's list types; the receiver has to know which list to
    // expect.
    std::shared_ptr<OS::Object> orders;
};
// Being a template member, it can be defined in a header without duplicate symbols, and each Kind
// gets one id. Its initialisation has no fixed order against other statics, so do not read it from
// another static's initialiser.
template <typename Kind>
const int StrategyOrdersReply<Kind>::classId = OS::allocateClassId();

// "symbol", "sign", "currentPage", "pageLength": the five list kinds.
inline constexpr Field<StrategyOrdersParam> kStrategyOrdersFields[]{
    {"symbol", &StrategyOrdersParam::symbol}, {"sign", &StrategyOrdersParam::sign},
    {"currentPage", &StrategyOrdersParam::currentPage}, {"pageLength", &StrategyOrdersParam::pageLength}};
// "symbol", "id": the five cancel kinds.
inline constexpr Field<StrategyCancelParam> kStrategyCancelFields[]{{"symbol", &StrategyCancelParam::symbol},
                                                                    {"id", &StrategyCancelParam::id}};

// ---- Iceberg ----

struct SpotIcebergTradeKind : KindOf<SpotIcebergTradeParam, EnvelopeReply<SpotIcebergTradeKind, StrategyApiResponse>> {
    // Envelope::Strategy goes with the StrategyApiResponse in the base list: a reply without a
    // readable "errorCode" of 0 counts as a refusal. Change the two together.
    static constexpr KindInfo info{"SpotIcebergTradeRequest", "api/submitContinuousEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // Each entry pairs the form name with a member of the parameter struct. The compiler catches a
    // wrong member but not a misspelled form name, so check the text against the server's.
    static constexpr Field<Param> fields[]{
        {"tradePwd", &Param::tradePwd}, {"type", &Param::type}, {"symbol", &Param::symbol},
        {"depthRange", &Param::depthRange}, {"tradeValue", &Param::tradeValue},
        {"singleAvg", &Param::singleAvg}, {"protePrice", &Param::protePrice}};
};

// On success "continuousEntrustList".
struct SpotIcebergOrdersKind : KindOf<StrategyOrdersParam, StrategyOrdersReply<SpotIcebergOrdersKind>> {
    // The list uses the common envelope, not the strategy one, and has no Effect::MovesMoney,
    // since it only reads.
    static constexpr KindInfo info{"SpotIcebergOrdersRequest", "api/showContinuousEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    // A reference to the shared table, not a copy: a field added there is added to all five list
    // kinds.
    static constexpr const auto& fields = kStrategyOrdersFields;
    // No context type is given to KindOf, so the last argument goes unused and, unlike
    // SpotOrdersResponse, the reply does not name its account.
    static void read(const Json::Value& root, Response& r, const Context&);
};

// A cancel sends only the symbol and the id; the trade password belongs to the submit's table.
struct SpotIcebergCancelKind : KindOf<StrategyCancelParam, EnvelopeReply<SpotIcebergCancelKind, StrategyApiResponse>> {
    // Marked MovesMoney like the submit, because it too changes an order on the server.
    static constexpr KindInfo info{"SpotIcebergCancelRequest", "api/cancelContinuousEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr const auto& fields = kStrategyCancelFields;
};

// ---- OCO ----

struct SpotOcoTradeKind : KindOf<SpotOcoTradeParam, EnvelopeReply<SpotOcoTradeKind, StrategyApiResponse>> {
    // The OCO, trail and trigger calls live under "api/strategy/", while iceberg and TWAP sit
    // directly under "api/"; keep this in mind when copying a kind.
    static constexpr KindInfo info{"SpotOcoTradeRequest", "api/strategy/submitOCOEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // One openAmount serves two pairs of trigger price and price. Form names and member names are
    // spelled alike, which makes a swapped pair easy to spot.
    static constexpr Field<Param> fields[]{
        {"tradePwd", &Param::tradePwd}, {"type", &Param::type}, {"symbol", &Param::symbol},
        {"openAmount", &Param::openAmount}, {"spTriggerPrice", &Param::spTriggerPrice},
        {"spPrice", &Param::spPrice}, {"slTriggerPrice", &Param::slTriggerPrice},
        {"slPrice", &Param::slPrice}};
};

// On success "ocoList".
struct SpotOcoOrdersKind : KindOf<StrategyOrdersParam, StrategyOrdersReply<SpotOcoOrdersKind>> {
    static constexpr KindInfo info{"SpotOcoOrdersRequest", "api/strategy/showOCOEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr const auto& fields = kStrategyOrdersFields;
    // Defined in the source file, where the reply's array is matched with its decoder.
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct SpotOcoCancelKind : KindOf<StrategyCancelParam, EnvelopeReply<SpotOcoCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"SpotOcoCancelRequest", "api/strategy/cancelOCOEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr const auto& fields = kStrategyCancelFields;
};

// ---- trail ----

struct SpotTrailTradeKind : KindOf<SpotTrailTradeParam, EnvelopeReply<SpotTrailTradeKind, StrategyApiResponse>> {
    // The server says "Trace" in these paths and "trackList" in the reply where the code says
    // trail; search for all three words.
    static constexpr KindInfo info{"SpotTrailTradeRequest", "api/strategy/submitTraceEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // The distance is "range" here, "depthRange" for iceberg and "priceRange" for TWAP, so the
    // entries cannot be copied between the tables unchanged.
    static constexpr Field<Param> fields[]{
        {"tradePwd", &Param::tradePwd}, {"type", &Param::type}, {"symbol", &Param::symbol},
        {"tradeValue", &Param::tradeValue}, {"range", &Param::range}, {"protePrice", &Param::protePrice}};
};

// On success "trackList".
struct SpotTrailOrdersKind : KindOf<StrategyOrdersParam, StrategyOrdersReply<SpotTrailOrdersKind>> {
    static constexpr KindInfo info{"SpotTrailOrdersRequest", "api/strategy/showTraceEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr const auto& fields = kStrategyOrdersFields;
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct SpotTrailCancelKind : KindOf<StrategyCancelParam, EnvelopeReply<SpotTrailCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"SpotTrailCancelRequest", "api/strategy/cancelTraceEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // Shared with the other cancel kinds, so a field needed by trail alone would require a table
    // of its own.
    static constexpr const auto& fields = kStrategyCancelFields;
};

// ---- trigger ----

struct SpotTriggerTradeKind : KindOf<SpotTriggerTradeParam, EnvelopeReply<SpotTriggerTradeKind, StrategyApiResponse>> {
    // Trigger orders are "Plan" in the server's paths and "planList" in the reply.
    static constexpr KindInfo info{"SpotTriggerTradeRequest", "api/strategy/submitPlanEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // The table lists "marketed", "amount" and "price" side by side, unlike the plain spot trade,
    // whose write picks "rate" or "amount" by type.
    static constexpr Field<Param> fields[]{
        {"tradePwd", &Param::tradePwd}, {"type", &Param::type}, {"symbol", &Param::symbol},
        {"marketed", &Param::marketed}, {"amount", &Param::amount}, {"price", &Param::price},
        {"triggerPrice", &Param::triggerPrice}};
};

// On success "planList".
struct SpotTriggerOrdersKind : KindOf<StrategyOrdersParam, StrategyOrdersReply<SpotTriggerOrdersKind>> {
    // This path starts with "get", where the other four list paths start with "show".
    static constexpr KindInfo info{"SpotTriggerOrdersRequest", "api/strategy/getPlanEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr const auto& fields = kStrategyOrdersFields;
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct SpotTriggerCancelKind : KindOf<StrategyCancelParam, EnvelopeReply<SpotTriggerCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"SpotTriggerCancelRequest", "api/strategy/cancelPlanEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr const auto& fields = kStrategyCancelFields;
};

// ---- TWAP ----

struct SpotTWAPTradeKind : KindOf<SpotTWAPTradeParam, EnvelopeReply<SpotTWAPTradeKind, StrategyApiResponse>> {
    // TWAP is "Initiative" on the server, as iceberg is "Continuous"; the reply's array carries
    // the same word.
    static constexpr KindInfo info{"SpotTWAPTradeRequest", "api/submitInitiativeEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    // The longest of the submit tables, with nine entries; "orderRatio", "singleMax" and
    // "orderInterval" occur in no other kind.
    static constexpr Field<Param> fields[]{
        {"tradePwd", &Param::tradePwd}, {"type", &Param::type}, {"symbol", &Param::symbol},
        {"priceRange", &Param::priceRange}, {"tradeValue", &Param::tradeValue},
        {"orderRatio", &Param::orderRatio}, {"singleMax", &Param::singleMax},
        {"protePrice", &Param::protePrice}, {"orderInterval", &Param::orderInterval}};
};

// On success "initiativeEntrustList".
struct SpotTWAPOrdersKind : KindOf<StrategyOrdersParam, StrategyOrdersReply<SpotTWAPOrdersKind>> {
    static constexpr KindInfo info{"SpotTWAPOrdersRequest", "api/showInitiativeEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr const auto& fields = kStrategyOrdersFields;
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct SpotTWAPCancelKind : KindOf<StrategyCancelParam, EnvelopeReply<SpotTWAPCancelKind, StrategyApiResponse>> {
    static constexpr KindInfo info{"SpotTWAPCancelRequest", "api/cancelInitiativeEntrust.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Strategy, Effect::MovesMoney};
    static constexpr const auto& fields = kStrategyCancelFields;
};

using SpotIcebergTradeRequest = Request<SpotIcebergTradeKind>;
using SpotIcebergTradeResponse = SpotIcebergTradeKind::Response;
using SpotIcebergOrdersRequest = Request<SpotIcebergOrdersKind>;
using SpotIcebergOrdersResponse = SpotIcebergOrdersKind::Response;
using SpotIcebergCancelRequest = Request<SpotIcebergCancelKind>;
using SpotIcebergCancelResponse = SpotIcebergCancelKind::Response;
using SpotOcoTradeRequest = Request<SpotOcoTradeKind>;
using SpotOcoTradeResponse = SpotOcoTradeKind::Response;
using SpotOcoOrdersRequest = Request<SpotOcoOrdersKind>;
using SpotOcoOrdersResponse = SpotOcoOrdersKind::Response;
using SpotOcoCancelRequest = Request<SpotOcoCancelKind>;
using SpotOcoCancelResponse = SpotOcoCancelKind::Response;
using SpotTrailTradeRequest = Request<SpotTrailTradeKind>;
using SpotTrailTradeResponse = SpotTrailTradeKind::Response;
using SpotTrailOrdersRequest = Request<SpotTrailOrdersKind>;
using SpotTrailOrdersResponse = SpotTrailOrdersKind::Response;
using SpotTrailCancelRequest = Request<SpotTrailCancelKind>;
using SpotTrailCancelResponse = SpotTrailCancelKind::Response;
using SpotTriggerTradeRequest = Request<SpotTriggerTradeKind>;
using SpotTriggerTradeResponse = SpotTriggerTradeKind::Response;
using SpotTriggerOrdersRequest = Request<SpotTriggerOrdersKind>;
using SpotTriggerOrdersResponse = SpotTriggerOrdersKind::Response;
using SpotTriggerCancelRequest = Request<SpotTriggerCancelKind>;
using SpotTriggerCancelResponse = SpotTriggerCancelKind::Response;
using SpotTWAPTradeRequest = Request<SpotTWAPTradeKind>;
using SpotTWAPTradeResponse = SpotTWAPTradeKind::Response;
using SpotTWAPOrdersRequest = Request<SpotTWAPOrdersKind>;
using SpotTWAPOrdersResponse = SpotTWAPOrdersKind::Response;
using SpotTWAPCancelRequest = Request<SpotTWAPCancelKind>;
using SpotTWAPCancelResponse = SpotTWAPCancelKind::Response;

// Keeps files that include this header from instantiating the requests themselves; the code comes
// from the matching lines in the source file. A new kind needs a line in both places.
extern template class Request<SpotIcebergTradeKind>;
extern template class Request<SpotIcebergOrdersKind>;
extern template class Request<SpotIcebergCancelKind>;
extern template class Request<SpotOcoTradeKind>;
extern template class Request<SpotOcoOrdersKind>;
extern template class Request<SpotOcoCancelKind>;
extern template class Request<SpotTrailTradeKind>;
extern template class Request<SpotTrailOrdersKind>;
extern template class Request<SpotTrailCancelKind>;
extern template class Request<SpotTriggerTradeKind>;
extern template class Request<SpotTriggerOrdersKind>;
extern template class Request<SpotTriggerCancelKind>;
extern template class Request<SpotTWAPTradeKind>;
extern template class Request<SpotTWAPOrdersKind>;
extern template class Request<SpotTWAPCancelKind>;

}  // namespace API
}  // namespace Velmor
