#pragma once
// Parameter records of the request kinds. Each `Url::create` takes one: the site code first
// (it selects the host; not sent), then the values in wire order, already formed by the task
// or window that fills the record (decimal texts, codes). Values are percent-encoded when the
// Url is built. Records are plain values with the defaults the windows and tasks start from;
// tasks copy them.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Object.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

// Plain spot orders.
struct RequestSpotOrdersParam : public OS::Object {
    std::shared_ptr<Account> account;
    int symbol = 1;       // 1 BTC, 2 LTC; sent as "0" / "1", any other value is left out
    int currentPage = 1;
    int pageLength = 50;
    int status = 2;       // sent as it is: 0 open orders, 2 finished orders
};

struct RequestCancelSpotOrderParam : public OS::Object {
    std::shared_ptr<Account> account;
    std::string symbol;    // coin: "BTC" or "LTC"
    std::wstring orderId;
};

}  // namespace NData

namespace API {

// The kinds that send nothing but "isClient": the site code alone. A site code converts to
// the record, so `GetAssetsRequest::Url::create("cn")` reads as it should.
struct SiteParam {
    SiteParam(std::string s) : site(std::move(s)) {}
    SiteParam(const char* s) : site(s) {}
    std::string site;
};

struct SpotTradeRequestParam : public OS::Object {
    std::shared_ptr<NData::Account> account;
    std::string symbol;       // "btc_cny", "ltc_cny", "btc_usd", "ltc_usd"
    std::string type;         // "buy", "sell", "buy_market", "sell_market"
    std::string tradePwd;     // the trade password as typed (never logged or stored)
    std::string amount;       // limit orders
    std::string extra;        // kept, not sent
    std::string rate;         // limit orders
    std::string marketValue;  // money to spend (market buy) or amount to sell (market sell)
};

// Lending.
struct BorrowsParam {
    std::string site = "com";
    std::string symbol = "1";
};
struct BorrowSubmitParam {
    std::string site = "com";
    std::string symbol = "1";  // "1" BTC, "2" LTC, "3" money
    std::string amount = "0";
    std::string rate = "0.1";
    std::string couponId;
};
struct BorrowCancelParam {
    std::string site = "com";
    std::string id;
    std::string ispre = "0";
};
struct BorrowDetailParam {
    std::string site = "com";
    std::string id;
    std::string type = "0";
};
struct BorrowRecordParam {
    std::string site = "com";
    std::string symbol = "1";
    std::string status = "0";
    std::string currentPage = "1";
};
struct RepayInfoParam {
    std::string site = "com";
    std::string id, symbol, type;
};
struct RepayRecordParam {
    std::string site = "com";
    std::string id, lid;
    std::string type = "0";
};
struct RepaySubmitParam {
    std::string site = "com";
    std::string id, type, money;
};

// Assets and small requests.
struct AutoConvertParam {
    std::string site = "com";
    std::string flag = "0";  // "1" converts margin automatically, "0" does not
};
// The rate is always asked of the "com" site, whatever the caller's site.
struct TickerInfoParam {
    TickerInfoParam(std::string s) : callerSite(std::move(s)) {}
    TickerInfoParam(const char* s) : callerSite(s) {}
    std::string callerSite;
};

// Futures trading and orders.
struct FuturesTradeParam {
    std::string site = "com";
    std::string symbol = "0";         // "0" BTC, "1" LTC
    std::string currentSymbol = "0";  // currency of "price": "1" CNY, "0" USD
    std::string type = "1";           // "1" open long, "2" open short, "3" close long, "4" close short
    std::string contractId;
    std::string price = "0";
    std::string matchPrice = "0";     // "1" at the market price
    std::string amount = "0";         // whole contracts
    std::string leverRate = "10";
};
struct FuturesTrailTradeParam {
    std::string site = "com";
    std::string symbol = "0";
    std::string currentSymbol = "0";
    std::string type = "1";
    std::string contractId = "0";
    std::string price = "0";
    std::string amount = "0";
    std::string leverRate = "10";
    std::string range = "0";  // the callback as a fraction, 3 decimals
};
struct FuturesCancelParam {
    std::string site = "com";
    std::string orderId;  // several joined by "," for a batch cancel
    std::string contractId;
};
struct FuturesDealAllParam {
    std::string site = "com";
    std::string symbol = "0";
    std::string type = "3";  // "3" closes a long position, "4" a short one
    std::string contractId;
    std::string leverRate = "0";  // "0" in cross margin, else the position's lever rate
};
struct FuturesOrderRequestParam {
    std::string site = "com";
    std::string symbol = "0";
    std::string contractId;        // the order lists send "-1" (all contracts)
    std::string orderId = "-1";    // all orders
    std::string status = "1";      // "1" pending, "2" history
};
// Record order differs from wire order: symbol and status go out first.
struct FuturesTrailOrdersParam {
    std::string site = "com";
    std::string currentPage = "1";
    std::string pageSize = "20";
    std::string symbol = "0";
    std::string status = "0";  // "0" pending, "1" history
};
struct FuturesOrderQuery {
    std::string site = "com";
    std::string orderId, contractId;
    std::string status = "0";
    std::string currentPage = "1";
    std::string pageSize = "20";
};

// Futures account and margin.
struct FuturesMarginModeParam {
    std::string site;
    std::string direction;  // "1" cross margin, "2" fixed margin
};
// Sent unencoded: "leverRate" with six decimals, "symbol" as a decimal integer.
struct FuturesCrossLeverParam {
    std::string site;
    int32_t symbol = 0;  // 0 BTC, 1 LTC
    double leverRate = 10;
};
struct FuturesFixedBondParam {
    std::string site = "com";
    std::string type = "1";  // the position's side: "1" long, "2" short
    std::string contractId;
    std::string amount = "0";       // 4 decimals
    std::string leverRate = "10";
};
struct FuturesTransferParam {
    std::string site = "com";
    std::string symbol = "0";  // "0" BTC, "1" LTC
    std::string amount = "0";
    std::string type = "1";    // "1" spot to futures, "2" futures to spot
};
struct DeliveryTimerParam {
    std::string site = "com";
    std::string contractId;
};

// Spot strategy orders.
struct StrategyOrdersParam {
    std::string site = "com";
    std::string symbol = "0";
    std::string sign = "0";  // "0" finished (history), "1" working (pending)
    std::string currentPage = "1";
    std::string pageLength = "20";
};
struct StrategyCancelParam {
    std::string site = "com";
    std::string symbol = "0";
    std::string id = "0";
};
// The strategy submits start from "com", no password, a buy ("1") of BTC ("0") and "0" in every
// further field; the order page fills in the rest.
struct SpotIcebergTradeParam {
    std::string site = "com";
    std::string tradePwd, type = "1", symbol = "0";
    std::string depthRange = "0", tradeValue = "0", singleAvg = "0", protePrice = "0";
};
struct SpotOcoTradeParam {
    std::string site = "com";
    std::string tradePwd, type = "1", symbol = "0";
    std::string openAmount = "0", spTriggerPrice = "0", spPrice = "0", slTriggerPrice = "0", slPrice = "0";
};
struct SpotTrailTradeParam {
    std::string site = "com";
    std::string tradePwd, type = "1", symbol = "0";
    std::string tradeValue = "0", range = "0", protePrice = "0";
};
struct SpotTriggerTradeParam {
    std::string site = "com";
    std::string tradePwd, type = "1", symbol = "0";
    std::string marketed = "0", amount = "0", price = "0", triggerPrice = "0";
};
struct SpotTWAPTradeParam {
    std::string site = "com";
    std::string tradePwd, type = "1", symbol = "0";
    std::string priceRange = "0", tradeValue = "0", orderRatio = "0", singleMax = "0", protePrice = "0",
        orderInterval = "0";
};

// Login and user information.
struct LoginParam {
    std::string site;
    std::string loginName;  // as typed, percent-encoded byte by byte
    std::string password;   // never logged or stored
};
struct GoogleAuthParam {
    std::string site;
    std::string code;
};

}  // namespace API
}  // namespace Velmor
