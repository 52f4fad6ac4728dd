#pragma once
// Plain spot orders: one page of an account's orders, cancelling one, placing one. All three
// are private POSTs to the account's site.

#include <memory>
#include <string>

#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/SpotOrder.h"

namespace Velmor {
namespace API {

class SpotOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotOrdersResponse, ApiResponse)
public:
    std::shared_ptr<NData::SpotOrderList> orders = std::make_shared<NData::SpotOrderList>();
    std::shared_ptr<NData::Account> account;  // the request's account
};

class CancelSpotOrderResponse : public ApiResponse {
    VELMOR_CLASS_ID(CancelSpotOrderResponse, ApiResponse)
public:
    std::shared_ptr<NData::Account> account;  // the request's account
    std::wstring orderId;                     // from "order_id" on success
};

class SpotTradeResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotTradeResponse, ApiResponse)
public:
    // Remaining trade-password tries; on a refusal without a code (or with 10218) the code
    // becomes 10218.
    int32_t errorNum = 0;
    double orderId = 0;
};

// Site: the first part of the account's key. "symbol" is "0" for BTC (1), "1" for LTC (2)
// and left out otherwise; then "status", "currentPage", "pageLength" and "isClient" again.
// Orders are read only on success; elements that miss a member are skipped.
struct SpotOrdersKind
    : KindOf<NData::RequestSpotOrdersParam, SpotOrdersResponse, std::shared_ptr<NData::Account>> {
    static constexpr KindInfo info{"SpotOrdersRequest", "api/getOrderHistory.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static std::string siteOf(const Param& p);
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context& account);
};

// "symbol": "btc_cny"/"ltc_cny" on "cn", "btc_usd"/"ltc_usd" elsewhere; "order_id"; then
// "isClient" again.
struct CancelSpotOrderKind
    : KindOf<NData::RequestCancelSpotOrderParam, CancelSpotOrderResponse, std::shared_ptr<NData::Account>> {
    static constexpr KindInfo info{"CancelSpotOrderRequest", "api/cancelorder.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static std::string siteOf(const Param& p);
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context& account);
};

// "symbol", "type", "isClient" again, "tradePwd", then by type: "buy_market" "rate" = market
// value; "sell_market" "amount" = market value; "buy"/"sell" "rate", "amount". The trade
// password travels only in the form body. A reply that is not a JSON object fails.
struct SpotTradeKind : KindOf<SpotTradeRequestParam, SpotTradeResponse> {
    static constexpr KindInfo info{"SpotTradeRequest", "api/trade_v2.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static std::string siteOf(const Param& p);
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

using SpotOrdersRequest = Request<SpotOrdersKind>;
using CancelSpotOrderRequest = Request<CancelSpotOrderKind>;
using SpotTradeRequest = Request<SpotTradeKind>;

extern template class Request<SpotOrdersKind>;
extern template class Request<CancelSpotOrderKind>;
extern template class Request<SpotTradeKind>;

}  // namespace API
}  // namespace Velmor
