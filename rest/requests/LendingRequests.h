#pragma once
// Margin lending on the spot side: the lending state of one currency, borrow orders
// (submit, cancel, list, details) and repayments (cost, records, submit). All private POSTs;
// each sends its record's values after "isClient" in record order.

#include <memory>
#include <string>

#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace API {

class BorrowsResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowsResponse, ApiResponse)
public:
    // 0 cash, 1 BTC (also when the reply names none), 2 LTC; -1 for a code other than 1, 2
    // or 3, whose figures are not read.
    int32_t currency = 1;
    std::shared_ptr<OS::Object> info;  // borrow info of the spot trading model
};

class BorrowSubmitResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowSubmitResponse, ApiResponse)
public:
    int32_t resultCode = 0;  // read whenever present, also on success
};

// The lists below belong to the spot trading model; empty until filled.
class BorrowRecordResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowRecordResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> borrows;
};

class BorrowDetailResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowDetailResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> details;
};

// What a repayment costs.
class RepayInfo : public OS::Object {
    VELMOR_CLASS_ID(RepayInfo, OS::Object)
public:
    double backMoney = 0;
    double money = 0;
    int32_t symbol = 1;
};

class RepayInfoResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepayInfoResponse, ApiResponse)
public:
    RepayInfo repayInfo;  // read only on success
};

class RepayRecordResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepayRecordResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> records;
};

class RepaySubmitResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepaySubmitResponse, ApiResponse)
public:
    std::wstring message;  // by "resultCode", whatever the envelope said; empty for other codes
    int32_t resultCode = 0;
};

// On success the reply's own "symbol" picks the currency (1 BTC, 2 LTC, 3 cash); the spot
// trading model reads that currency's figures.
struct BorrowsKind : KindOf<BorrowsParam, BorrowsResponse> {
    static constexpr KindInfo info{"BorrowsRequest", "api/borrows.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{{"symbol", &Param::symbol}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct BorrowSubmitKind : KindOf<BorrowSubmitParam, BorrowSubmitResponse> {
    static constexpr KindInfo info{"BorrowSubmitRequest", "api/borrowSubmit.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"amount", &Param::amount}, {"rate", &Param::rate},
        {"couponId", &Param::couponId}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct BorrowCancelKind : KindOf<BorrowCancelParam, EnvelopeReply<BorrowCancelKind>> {
    static constexpr KindInfo info{"BorrowCancelRequest", "api/borrowCancel.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{{"id", &Param::id}, {"ispre", &Param::ispre}};
};

// On success "lendOrdersList".
struct BorrowRecordKind : KindOf<BorrowRecordParam, BorrowRecordResponse> {
    static constexpr KindInfo info{"BorrowRecordRequest", "api/borrowRecord.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{
        {"symbol", &Param::symbol}, {"status", &Param::status}, {"currentPage", &Param::currentPage}};
    static void read(const Json::Value& root, Response& r, const Context&);
    static constexpr StreamedRecords streamed{"lendOrdersList", &TradingRecordDecoders::borrowsReader};
    static void readStreamed(const Json::Value&, Response& r, std::shared_ptr<OS::Object> borrows) {
        r.borrows = std::move(borrows);
    }
};

// On success "lendOrdersRecordList".
struct BorrowDetailKind : KindOf<BorrowDetailParam, BorrowDetailResponse> {
    static constexpr KindInfo info{"BorrowDetailRequest", "api/borrowDetail.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{{"id", &Param::id}, {"type", &Param::type}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// On success "backMoney", "money", "symbol" of the root object.
struct RepayInfoKind : KindOf<RepayInfoParam, RepayInfoResponse> {
    static constexpr KindInfo info{"RepayInfoRequest", "api/repayInfo.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{
        {"id", &Param::id}, {"symbol", &Param::symbol}, {"type", &Param::type}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// On success "lendRepayRecordList".
struct RepayRecordKind : KindOf<RepayRecordParam, RepayRecordResponse> {
    static constexpr KindInfo info{"RepayRecordRequest", "api/repayRecord.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static constexpr Field<Param> fields[]{{"id", &Param::id}, {"lid", &Param::lid}, {"type", &Param::type}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct RepaySubmitKind : KindOf<RepaySubmitParam, RepaySubmitResponse> {
    static constexpr KindInfo info{"RepaySubmitRequest", "api/repaySubmit.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{
        {"id", &Param::id}, {"type", &Param::type}, {"money", &Param::money}};
    static void read(const Json::Value& root, Response& r, const Context&);
};

using BorrowsRequest = Request<BorrowsKind>;
using BorrowSubmitRequest = Request<BorrowSubmitKind>;
using BorrowCancelRequest = Request<BorrowCancelKind>;
using BorrowCancelResponse = BorrowCancelKind::Response;
using BorrowRecordRequest = Request<BorrowRecordKind>;
using BorrowDetailRequest = Request<BorrowDetailKind>;
using RepayInfoRequest = Request<RepayInfoKind>;
using RepayRecordRequest = Request<RepayRecordKind>;
using RepaySubmitRequest = Request<RepaySubmitKind>;

extern template class Request<BorrowsKind>;
extern template class Request<BorrowSubmitKind>;
extern template class Request<BorrowCancelKind>;
extern template class Request<BorrowRecordKind>;
extern template class Request<BorrowDetailKind>;
extern template class Request<RepayInfoKind>;
extern template class Request<RepayRecordKind>;
extern template class Request<RepaySubmitKind>;

}  // namespace API
}  // namespace Velmor
