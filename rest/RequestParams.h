#pragma once
// Parameter records of the request kinds. Each `Url::create` takes one: the site code first
// (it selects the host; not sent), then the values in wire order, already formed by the task
// or window that fills the record (decimal texts, codes). Values are percent-encoded when the
// Url is built. Records are plain values; tasks copy them.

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
    int pageLength = 20;
    int status = 0;       // sent as it is: 0 open orders, 2 finished orders
};

struct RequestCancelSpotOrderParam : public OS::Object {
    std::shared_ptr<Account> account;
    std::string symbol;    // coin: "BTC" or "LTC"
    std::wstring orderId;
};

}  // namespace NData

namespace API {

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
    std::string symbol, amount, rate, couponId;
};
// Detail request: id and type; cancel request: id and ispre (the third field).
struct BorrowIdParam {
    std::string site = "com";
    std::string id;
    std::string typeOrIspre = "0";
};
using BorrowCancelParam = BorrowIdParam;
using BorrowDetailParam = BorrowIdParam;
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
    std::string flag;
};

// Futures trading and orders.
struct FuturesTradeParam {
    std::string site = "com";
    std::string symbol, currentSymbol, type, contractId, price, matchPrice, amount, leverRate;
};
struct FuturesTrailTradeParam {
    std::string site = "com";
    std::string symbol, currentSymbol, type, contractId, price, amount, leverRate, range;
};
struct FuturesCancelParam {
    std::string site = "com";
    std::string orderId, contractId;
};
struct FuturesDealAllParam {
    std::string site = "com";
    std::string symbol, type, contractId, leverRate;
};
struct FuturesOrderRequestParam {
    std::string site = "com";
    std::string symbol;
    std::string contractId = "-1";
    std::string orderId = "-1";
    std::string status = "1";
};
// Record order differs from wire order: symbol and status go out first.
struct FuturesTrailOrdersParam {
    std::string site = "com";
    std::string currentPage = "1";
    std::string pageSize = "20";
    std::string symbol = "0";
    std::string status = "0";
};
using FuturesTrailListParam = FuturesTrailOrdersParam;
struct FuturesOrderQuery {
    std::string site = "com";
    std::string orderId, contractId;
    std::string status = "0";
    std::string currentPage = "1";
    std::string pageSize = "20";
};

// Futures account and margin.
struct FuturesFixedBondParam {
    std::string site = "com";
    std::string type, contractId, amount, leverRate;
};
struct FuturesTransferParam {
    std::string site = "com";
    std::string symbol, amount, type;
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
struct SpotIcebergTradeParam {
    std::string site = "com";
    std::string tradePwd, type, symbol, depthRange, tradeValue, singleAvg, protePrice;
};
struct SpotOcoTradeParam {
    std::string site = "com";
    std::string tradePwd, type, symbol, openAmount, spTriggerPrice, spPrice, slTriggerPrice, slPrice;
};
struct SpotTrailTradeParam {
    std::string site = "com";
    std::string tradePwd, type, symbol, tradeValue, range, protePrice;
};
struct SpotTriggerTradeParam {
    std::string site = "com";
    std::string tradePwd, type, symbol, marketed, amount, price, triggerPrice;
};
struct SpotTWAPTradeParam {
    std::string site = "com";
    std::string tradePwd, type, symbol, priceRange, tradeValue, orderRatio, singleMax, protePrice,
        orderInterval;
};

}  // namespace API
}  // namespace Velmor
