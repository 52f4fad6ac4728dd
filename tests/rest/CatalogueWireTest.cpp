// What the exchange receives for every request kind: method, path, parameters in order and
// encoding, cookies and referer. Each kind is sent over real TLS to the loopback exchange,
// and the catalogue's descriptors are the exchange's routes, one for one.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/LendingRequests.h"
#include "rest/requests/LoginRequests.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/requests/RequestCatalogue.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/requests/StrategyRequests.h"
#include "tests/rest/RecordDecodersForTests.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

using AccountPtr = std::shared_ptr<NData::Account>;

// One row of the table: how to send a request kind and what the exchange must then have recorded.
// Rows are filled by position with braces, so the order of the fields is fixed by the whole table;
// method, path and params are all plain strings, and the compiler would not notice if two of them
// were swapped.
struct WireCase {
    // The text up to the first space must equal the descriptor's name in the catalogue, because
    // the route test matches on it. What follows is a label for the trace: "SpotTradeRequest
    // (market buy)" counts as "SpotTradeRequest".
    const char* kind;
    // Public kinds take the account too and ignore it, so that one loop can call all rows in the
    // same way.
    std::function<bool(const AccountPtr&)> send;  // true when a response was delivered
    const char* method;
    // Written without a leading slash. The prefix "future/" also decides which site's account the
    // wire test creates.
    const char* path;
    // Compared as one string, so a changed order, a repeated isClient or a different escape fails
    // the row. The escapes use upper-case hex and cover characters that URLs would allow as they
    // are: "a-b_c~d" is expected as a%2Db%5Fc%7Ed.
    const char* params;  // the query (GET) or form body (POST), exactly
    // True expects the session cookie among the cookies sent; false expects no cookies at all.
    bool withCookies;
};

// Requires exactly one success callback, no failure and a response object. A request that reports
// twice, or that succeeds without a response, counts as not delivered.
template <typename R>
bool delivered(const Delivery<R>& d) {
    return d.successCount == 1 && d.failureCount == 0 && d.response != nullptr;
}

// Builds the sender for a kind whose constructor takes just the account. R is named by the caller
// and the URL arguments are deduced. They are captured by value, because the sender runs long
// after the table row's temporaries are gone; the request and its URL are created anew at each
// call.
template <typename R, typename... UrlArgs>
std::function<bool(const AccountPtr&)> privateKind(UrlArgs... args) {
    return [=](const AccountPtr& a) { return delivered(run(new R(a), R::Url::create(args...))); };
}

// The counterpart for kinds that are constructed without an account. The sender still accepts one
// to fit WireCase::send, but the request never sees it, which is why these rows expect an empty
// cookie header.
template <typename R, typename... UrlArgs>
std::function<bool(const AccountPtr&)> publicKind(UrlArgs... args) {
    return [=](const AccountPtr&) { return delivered(run(new R(), R::Url::create(args...))); };
}

// Fills the record for the two spot order rows, which differ in symbol and status alone. The fixed
// page 1 of length 20 appears in their expected bodies as currentPage=1&pageLength=20.
NData::RequestSpotOrdersParam spotOrders(const AccountPtr& a, int symbol, int status) {
    NData::RequestSpotOrdersParam p;
    p.account = a;
    p.symbol = symbol;
    p.status = status;
    p.currentPage = 1;
    p.pageLength = 20;
    return p;
}

// The table shared by the wire test and the route test. It is built on the first call, whichever
// test runs first, and stays unchanged for the life of the process. Building it sends nothing,
// since requests are created inside the senders.
const std::vector<WireCase>& cases() {
    // The lambda is called on the spot, so the vector can be filled step by step and still be
    // const afterwards.
    static const std::vector<WireCase> all = [] {
        std::vector<WireCase> v;
        // Plain spot orders: the account's site; isClient goes out first and, for the orders
        // and cancel kinds, last again.
        v.push_back({"SpotOrdersRequest", [](const AccountPtr& a) {
                         // The record's symbol is not the number on the wire: 2 goes out as
                         // symbol=1.
                         return delivered(run(new SpotOrdersRequest(a),
                                              SpotOrdersRequest::Url::create(spotOrders(a, 2, 0))));
                     },
                     "POST", "api/getOrderHistory.do",
                     "isClient=5&symbol=1&status=0&currentPage=1&pageLength=20&isClient=5", true});
        // Symbol 7 has no number on the wire, so the parameter disappears altogether instead of
        // being sent empty. Status 2 is still sent.
        v.push_back({"SpotOrdersRequest (other symbol left out)", [](const AccountPtr& a) {
                         return delivered(run(new SpotOrdersRequest(a),
                                              SpotOrdersRequest::Url::create(spotOrders(a, 7, 2))));
                     },
                     "POST", "api/getOrderHistory.do",
                     "isClient=5&status=2&currentPage=1&pageLength=20&isClient=5", true});
        // The currency name is turned into a pair in lower case, "LTC" to ltc_cny with the
        // underscore as %5F, and the wide order id arrives as plain digits.
        v.push_back({"CancelSpotOrderRequest", [](const AccountPtr& a) {
                         NData::RequestCancelSpotOrderParam p;
                         p.account = a;
                         p.symbol = "LTC";
                         p.orderId = L"12345";
                         return delivered(run(new CancelSpotOrderRequest(a),
                                              CancelSpotOrderRequest::Url::create(p)));
                     },
                     "POST", "api/cancelorder.do",
                     "isClient=5&symbol=ltc%5Fcny&order_id=12345&isClient=5", true});
        // A limit order sends rate and amount. The second isClient comes before tradePwd here, not
        // at the end as in the order list. The password shows the escapes: "p@ss w" becomes
        // p%40ss%20w, with the space as %20 and not as a plus sign.
        v.push_back({"SpotTradeRequest (limit)", [](const AccountPtr& a) {
                         SpotTradeRequestParam p;
                         p.account = a;
                         p.symbol = "btc_cny";
                         p.type = "buy";
                         p.tradePwd = "p@ss w";
                         p.amount = "0.0100";
                         p.rate = "4000.5000";
                         // Set so that the row proves a limit order ignores it: no 9 appears in
                         // the expected body.
                         p.marketValue = "9";
                         return delivered(run(new SpotTradeRequest(a), SpotTradeRequest::Url::create(p)));
                     },
                     "POST", "api/trade_v2.do",
                     "isClient=5&symbol=btc%5Fcny&type=buy&isClient=5&tradePwd=p%40ss%20w&rate=4000%2E5000&amount=0%2E0100",
                     true});
        // For a market buy the market value goes out under the name rate, so 100.0000 is sent as
        // rate=100%2E0000. The record's own rate of 1 is dropped, amount is left out, and the
        // unset password is still sent as an empty tradePwd.
        v.push_back({"SpotTradeRequest (market buy)", [](const AccountPtr& a) {
                         SpotTradeRequestParam p;
                         p.account = a;
                         p.symbol = "btc_cny";
                         p.type = "buy_market";
                         p.marketValue = "100.0000";
                         p.rate = "1";
                         return delivered(run(new SpotTradeRequest(a), SpotTradeRequest::Url::create(p)));
                     },
                     "POST", "api/trade_v2.do",
                     "isClient=5&symbol=btc%5Fcny&type=buy%5Fmarket&isClient=5&tradePwd=&rate=100%2E0000", true});
        // For a market sell the market value goes out as amount instead, 2.5000 as
        // amount=2%2E5000, and there is no rate parameter.
        v.push_back({"SpotTradeRequest (market sell)", [](const AccountPtr& a) {
                         SpotTradeRequestParam p;
                         p.account = a;
                         p.symbol = "ltc_cny";
                         p.type = "sell_market";
                         p.marketValue = "2.5000";
                         return delivered(run(new SpotTradeRequest(a), SpotTradeRequest::Url::create(p)));
                     },
                     "POST", "api/trade_v2.do",
                     "isClient=5&symbol=ltc%5Fcny&type=sell%5Fmarket&isClient=5&tradePwd=&amount=2%2E5000", true});

        // Lending.
        v.push_back({"BorrowsRequest", privateKind<BorrowsRequest>(BorrowsParam{"cn", "3"}), "POST",
                     "api/borrows.do", "isClient=5&symbol=3", true});
        v.push_back({"BorrowSubmitRequest",
                     privateKind<BorrowSubmitRequest>(BorrowSubmitParam{"cn", "1", "0.5", "0.001", "7"}),
                     "POST", "api/borrowSubmit.do",
                     "isClient=5&symbol=1&amount=0%2E5&rate=0%2E001&couponId=7", true});
        v.push_back({"BorrowCancelRequest", privateKind<BorrowCancelRequest>(BorrowCancelParam{"cn", "88", "1"}),
                     "POST", "api/borrowCancel.do", "isClient=5&id=88&ispre=1", true});
        v.push_back({"BorrowRecordRequest",
                     privateKind<BorrowRecordRequest>(BorrowRecordParam{"cn", "0", "2", "1"}), "POST",
                     "api/borrowRecord.do", "isClient=5&symbol=0&status=2&currentPage=1", true});
        v.push_back({"BorrowDetailRequest", privateKind<BorrowDetailRequest>(BorrowDetailParam{"cn", "88", "0"}),
                     "POST", "api/borrowDetail.do", "isClient=5&id=88&type=0", true});
        v.push_back({"RepayInfoRequest", privateKind<RepayInfoRequest>(RepayInfoParam{"cn", "9", "2", "1"}),
                     "POST", "api/repayInfo.do", "isClient=5&id=9&symbol=2&type=1", true});
        v.push_back({"RepayRecordRequest",
                     privateKind<RepayRecordRequest>(RepayRecordParam{"cn", "9", "10", "1"}), "POST",
                     "api/repayRecord.do", "isClient=5&id=9&lid=10&type=1", true});
        v.push_back({"RepaySubmitRequest",
                     privateKind<RepaySubmitRequest>(RepaySubmitParam{"cn", "9", "0", "1.25"}), "POST",
                     "api/repaySubmit.do", "isClient=5&id=9&type=0&money=1%2E25", true});

        // Assets and small requests.
        v.push_back({"GetAssetsRequest", privateKind<GetAssetsRequest>(std::string("cn")), "POST",
                     "api/getAssets.do", "isClient=5&isClient=5", true});
        v.push_back({"ActivityRequest", publicKind<ActivityRequest>(std::string("cn")), "GET",
                     "api/getAdvertisementList.do", "isClient=5", false});
        v.push_back({"AutoConvertRequest", privateKind<AutoConvertRequest>(AutoConvertParam{"com", "1"}),
                     "POST", "future/api/autoConvert.do", "isClient=5&flag=1", true});
        // A public kind may still be a POST: access and method are independent, so this row has a
        // form body but no cookies.
        v.push_back({"CheckVersionRequest", publicKind<CheckVersionRequest>(std::string("cn")), "POST",
                     "api/checkVersion.do", "isClient=5", false});
        // The path makes the wire test create a "com" account although the URL is made for "cn".
        // That has no effect on a public kind, which ignores the account.
        v.push_back({"TickerInfoRequest", publicKind<TickerInfoRequest>(std::string("cn")), "GET",
                     "future/api/allTicker.do", "isClient=5", false});

        // Futures trading and orders.
        v.push_back({"FuturesTradeRequest",
                     privateKind<FuturesTradeRequest>(
                         FuturesTradeParam{"com", "0", "0", "1", "201612300034", "912.30", "0", "5", "20"}),
                     "POST", "future/api/trade.do",
                     "isClient=5&symbol=0&current_symbol=0&type=1&contractId=201612300034&price=912%2E30&matchPrice=0&amount=5&leverRate=20",
                     true});
        v.push_back({"FuturesTrailTradeRequest",
                     privateKind<FuturesTrailTradeRequest>(
                         FuturesTrailTradeParam{"com", "1", "1", "2", "201612300035", "30.120", "3", "10", "0.005"}),
                     "POST", "future/api/tradeTrack.do",
                     "isClient=5&symbol=1&current_symbol=1&type=2&contractId=201612300035&price=30%2E120&amount=3&leverRate=10&range=0%2E005",
                     true});
        v.push_back({"FuturesOrderCancelRequest",
                     privateKind<FuturesOrderCancelRequest>(FuturesCancelParam{"com", "11", "201612300034"}),
                     "POST", "future/api/cancelorder.do", "isClient=5&orderId=11&contractId=201612300034", true});
        // Takes the same record as the single cancel. The ids travel as one orderId value with the
        // commas escaped, so 11,12,13 becomes 11%2C12%2C13.
        v.push_back({"FuturesBatchCancelRequest",
                     privateKind<FuturesBatchCancelRequest>(FuturesCancelParam{"com", "11,12,13", "201612300034"}),
                     "POST", "future/api/batchcancelorder.do",
                     "isClient=5&orderId=11%2C12%2C13&contractId=201612300034", true});
        v.push_back({"FuturesDealAllRequest",
                     privateKind<FuturesDealAllRequest>(FuturesDealAllParam{"com", "0", "3", "201612300034", "0"}),
                     "POST", "future/api/futureDealAll.do",
                     "isClient=5&symbol=0&type=3&contractId=201612300034&leverRate=0", true});
        v.push_back({"FuturesTrailCancelRequest",
                     privateKind<FuturesTrailCancelRequest>(FuturesCancelParam{"com", "5", "201612300034"}),
                     "POST", "future/api/cancelTrack.do", "isClient=5&orderId=5&contractId=201612300034", true});
        // The minus sign is escaped as well: -1 goes out as %2D1.
        v.push_back({"FuturesOrderRequest",
                     privateKind<FuturesOrderRequest>(FuturesOrderRequestParam{"com", "1", "-1", "-1", "2"}),
                     "POST", "future/api/getorder.do",
                     "isClient=5&symbol=1&contractId=%2D1&orderId=%2D1&status=2", true});
        // The record's order is not the order on the wire. The 20 stands ahead of the last two
        // values but is sent last as pageSize, and the closing 0 is sent second to last but one,
        // as status.
        v.push_back({"FuturesTrailOrdersRequest",
                     privateKind<FuturesTrailOrdersRequest>(FuturesTrailOrdersParam{"com", "1", "20", "1", "0"}),
                     "POST", "future/api/listTrack.do", "isClient=5&symbol=1&status=0&currentPage=1&pageSize=20",
                     true});
        // The one GET in the table that needs a session: its parameters are in the query, and the
        // cookies are still expected.
        v.push_back({"FuturesEntrustDetailRequest",
                     privateKind<FuturesEntrustDetailRequest>(
                         FuturesOrderQuery{"com", "77", "201612300034", "0", "1", "20"}),
                     "GET", "future/api/entrustDetail.do",
                     "isClient=5&orderId=77&contractId=201612300034&status=0&currentPage=1&pageSize=20", true});

        // Futures account and margin.
        v.push_back({"UserInfoFuturesRequest", privateKind<UserInfoFuturesRequest>(std::string("com")),
                     "POST", "future/api/userinfo.do", "isClient=5", true});
        // Written out because the constructor takes a currency before the account, which
        // privateKind cannot supply. The currency stays on the client: "LTC" does not appear in
        // the body.
        v.push_back({"FuturesPositionRequest", [](const AccountPtr& a) {
                         return delivered(run(new FuturesPositionRequest("LTC", a),
                                              FuturesPositionRequest::Url::create("com")));
                     },
                     "POST", "future/api/holding.do", "isClient=5", true});
        v.push_back({"FuturesMarginModeRequest",
                     privateKind<FuturesMarginModeRequest>(std::string("com"), std::string("2")), "POST",
                     "future/api/switchPosition.do", "isClient=5&direction=2", true});
        // The rate is passed as a double and goes out with six decimals and a bare dot, 20.000000,
        // unlike the string values, whose dots become %2E. It also precedes symbol, although
        // symbol is the earlier argument.
        v.push_back({"FuturesCrossLeverRequest",
                     privateKind<FuturesCrossLeverRequest>(std::string("com"), 1, 20.0), "POST",
                     "future/api/changeLeverRate.do", "isClient=5&leverRate=20.000000&symbol=1", true});
        v.push_back({"FuturesAddFixedBondRequest",
                     privateKind<FuturesAddFixedBondRequest>(
                         FuturesFixedBondParam{"com", "1", "201612300034", "0.5000", "10"}),
                     "POST", "future/api/addFixedBond.do",
                     "isClient=5&type=1&contractId=201612300034&amount=0%2E5000&leverRate=10", true});
        // Shares its record with the add request; the path and the type value tell the two apart.
        v.push_back({"FuturesSubFixedBondRequest",
                     privateKind<FuturesSubFixedBondRequest>(
                         FuturesFixedBondParam{"com", "2", "201612300034", "0.2500", "20"}),
                     "POST", "future/api/subtractFixedBond.do",
                     "isClient=5&type=2&contractId=201612300034&amount=0%2E2500&leverRate=20", true});
        v.push_back({"FuturesTransferRequest",
                     privateKind<FuturesTransferRequest>(FuturesTransferParam{"com", "0", "1.5", "1"}), "POST",
                     "future/api/devolveFutureMoney.do", "isClient=5&symbol=0&amount=1%2E5&type=1", true});
        v.push_back({"DeliveryTimerRequest",
                     publicKind<DeliveryTimerRequest>(DeliveryTimerParam{"com", "201612300034"}), "GET",
                     "future/api/deliveryTimer.do", "isClient=5&contractId=201612300034", false});

        // Spot strategy orders.
        v.push_back({"SpotIcebergTradeRequest",
                     privateKind<SpotIcebergTradeRequest>(
                         SpotIcebergTradeParam{"cn", "pw", "1", "0", "0.1", "1000", "0.5", "4100"}),
                     "POST", "api/submitContinuousEntrust.do",
                     "isClient=5&tradePwd=pw&type=1&symbol=0&depthRange=0%2E1&tradeValue=1000&singleAvg=0%2E5&protePrice=4100",
                     true});
        v.push_back({"SpotIcebergOrdersRequest",
                     privateKind<SpotIcebergOrdersRequest>(StrategyOrdersParam{"cn", "1", "1", "1", "20"}), "POST",
                     "api/showContinuousEntrust.do", "isClient=5&symbol=1&sign=1&currentPage=1&pageLength=20", true});
        v.push_back({"SpotIcebergCancelRequest",
                     privateKind<SpotIcebergCancelRequest>(StrategyCancelParam{"cn", "0", "123"}), "POST",
                     "api/cancelContinuousEntrust.do", "isClient=5&symbol=0&id=123", true});
        // An empty trade password is sent as tradePwd= and not left out.
        v.push_back({"SpotOcoTradeRequest",
                     privateKind<SpotOcoTradeRequest>(
                         SpotOcoTradeParam{"cn", "", "2", "0", "1.5", "4200", "4190", "3900", "3890"}),
                     "POST", "api/strategy/submitOCOEntrust.do",
                     "isClient=5&tradePwd=&type=2&symbol=0&openAmount=1%2E5&spTriggerPrice=4200&spPrice=4190&slTriggerPrice=3900&slPrice=3890",
                     true});
        v.push_back({"SpotOcoOrdersRequest",
                     privateKind<SpotOcoOrdersRequest>(StrategyOrdersParam{"cn", "0", "0", "1", "20"}), "POST",
                     "api/strategy/showOCOEntrust.do", "isClient=5&symbol=0&sign=0&currentPage=1&pageLength=20", true});
        v.push_back({"SpotOcoCancelRequest", privateKind<SpotOcoCancelRequest>(StrategyCancelParam{"cn", "0", "123"}),
                     "POST", "api/strategy/cancelOCOEntrust.do", "isClient=5&symbol=0&id=123", true});
        v.push_back({"SpotTrailTradeRequest",
                     privateKind<SpotTrailTradeRequest>(SpotTrailTradeParam{"cn", "pw", "2", "0", "1.5", "0.8", "4000"}),
                     "POST", "api/strategy/submitTraceEntrust.do",
                     "isClient=5&tradePwd=pw&type=2&symbol=0&tradeValue=1%2E5&range=0%2E8&protePrice=4000", true});
        v.push_back({"SpotTrailOrdersRequest",
                     privateKind<SpotTrailOrdersRequest>(StrategyOrdersParam{"cn", "1", "0", "1", "20"}), "POST",
                     "api/strategy/showTraceEntrust.do", "isClient=5&symbol=1&sign=0&currentPage=1&pageLength=20", true});
        v.push_back({"SpotTrailCancelRequest",
                     privateKind<SpotTrailCancelRequest>(StrategyCancelParam{"cn", "1", "9"}), "POST",
                     "api/strategy/cancelTraceEntrust.do", "isClient=5&symbol=1&id=9", true});
        v.push_back({"SpotTriggerTradeRequest",
                     privateKind<SpotTriggerTradeRequest>(
                         SpotTriggerTradeParam{"cn", "pw", "1", "0", "1", "500", "500", "4300"}),
                     "POST", "api/strategy/submitPlanEntrust.do",
                     "isClient=5&tradePwd=pw&type=1&symbol=0&marketed=1&amount=500&price=500&triggerPrice=4300", true});
        v.push_back({"SpotTriggerOrdersRequest",
                     privateKind<SpotTriggerOrdersRequest>(StrategyOrdersParam{"cn", "0", "1", "1", "20"}), "POST",
                     "api/strategy/getPlanEntrust.do", "isClient=5&symbol=0&sign=1&currentPage=1&pageLength=20", true});
        v.push_back({"SpotTriggerCancelRequest",
                     privateKind<SpotTriggerCancelRequest>(StrategyCancelParam{"cn", "0", "4"}), "POST",
                     "api/strategy/cancelPlanEntrust.do", "isClient=5&symbol=0&id=4", true});
        // The price is already a string here, so its dot is escaped, 250%2E000000, in contrast to
        // the leverage rate above.
        v.push_back({"SpotTWAPTradeRequest",
                     privateKind<SpotTWAPTradeRequest>(SpotTWAPTradeParam{
                         "cn", "pw", "1", "1", "0.5", "100", "10", "5", "250.000000", "60"}),
                     "POST", "api/submitInitiativeEntrust.do",
                     "isClient=5&tradePwd=pw&type=1&symbol=1&priceRange=0%2E5&tradeValue=100&orderRatio=10&singleMax=5&protePrice=250%2E000000&orderInterval=60",
                     true});
        v.push_back({"SpotTWAPOrdersRequest",
                     privateKind<SpotTWAPOrdersRequest>(StrategyOrdersParam{"cn", "1", "1", "1", "20"}), "POST",
                     "api/showInitiativeEntrust.do", "isClient=5&symbol=1&sign=1&currentPage=1&pageLength=20", true});
        v.push_back({"SpotTWAPCancelRequest",
                     privateKind<SpotTWAPCancelRequest>(StrategyCancelParam{"cn", "1", "77"}), "POST",
                     "api/cancelInitiativeEntrust.do", "isClient=5&symbol=1&id=77", true});

        // Login and user information: public kinds, login name and password percent-encoded
        // byte by byte (UTF-8 included).
        v.push_back({"LoginRequest",
                     publicKind<LoginRequest>(std::string("cn"), std::string("张三.x"), std::string("a-b_c~d")),
                     "POST", "api/userLogin.do",
                     "isClient=5&loginName=%E5%BC%A0%E4%B8%89%2Ex&password=a%2Db%5Fc%7Ed", false});
        v.push_back({"GoogleAuthRequest", publicKind<GoogleAuthRequest>(std::string("com"), std::string("123456")),
                     "POST", "api/submitTotpCode.do", "isClient=5&totpCode=123456", false});
        v.push_back({"UserInfoRequest", publicKind<UserInfoRequest>(std::string("cn")), "POST",
                     "api/userinfo.do", "isClient=5", false});
        v.push_back({"UserConfigRequest", privateKind<UserConfigRequest>(std::string("cn")), "POST",
                     "api/userConfig.do", "isClient=5", true});

        // K-line data: a plain URL of the site's host, without isClient; "since" unencoded.
        v.push_back({"OHLCDataRequest", publicKind<OHLCDataRequest>(std::string("cn.BTC.15m"), int64_t(-1)),
                     "GET", "api/klineData.do", "marketFrom=0&type=2&since=-1&limit=1000", false});
        return v;
    }();
    return all;
}

}  // namespace

// Sends the rows one after another and compares what the exchange recorded. The checks are
// non-fatal, so one broken kind does not hide the results of the rows after it; the trace names
// the row that failed.
TEST(CatalogueWireTest, EveryKindSendsItsExactRequest) {
    installRecordDecodersForTests();
    HttpsExchange::setSettings(simSettings());
    // Scheme, host and port without a closing slash or path. The same value is expected for both
    // sites, and the port is read from the running exchange.
    const std::string referer = "https://localhost:" + std::to_string(SimEnvironment::sim().port());
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.kind);
        // Comes before the send so that the recording holds this row's request alone; the count of
        // one below depends on it.
        resetSim();
        // rfind with position 0 is a test for a prefix: "future/api/trade.do" gets a "com"
        // account, "api/trade_v2.do" a "cn" one.
        auto account = makeAccount(std::string(c.path).rfind("future/", 0) == 0 ? "com" : "cn", "wire");
        // A failed delivery does not end the row, since the request may have reached the exchange
        // and its content is still worth comparing.
        EXPECT_TRUE(c.send(account));
        auto received = receivedRequests();
        EXPECT_EQ(received.size(), 1u);
        // With nothing recorded, received[0] would be out of range, so the row ends here and the
        // loop goes on.
        if (received.size() != 1) continue;
        const auto& r = received[0];
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        if (std::string(c.method) == "GET") {
            EXPECT_EQ(r.query, c.params);
            EXPECT_EQ(r.body, "");
        } else {
            // Checks that a POST has no query at all, which comparing the query with an empty
            // string would not tell from a bare question mark.
            EXPECT_FALSE(r.hasQuery);
            EXPECT_EQ(r.body, c.params);
        }
        EXPECT_EQ(r.referer, referer);
        // Looks for the cookie's name and leaves its value open. A public kind must send no cookie
        // whatsoever, even though an account exists at that moment.
        if (c.withCookies) EXPECT_NE(r.cookie.find("coin_session_id="), std::string::npos) << r.cookie;
        else EXPECT_EQ(r.cookie, "");
    }
}

// Holds three lists against each other: the catalogue's descriptors, the exchange's routes and the
// wire table. Each descriptor is checked on its own first, then the sets of paths are compared as
// a whole.
TEST(CatalogueWireTest, DescriptorsAreTheExchangesRoutes) {
    // The exchange's routes: path -> its session check, null for a public route, "strategy"
    // or "strategyFutures" for the routes that answer with the strategy envelope.
    rapidjson::Document routes;
    // Parse copies the strings into the document, so the temporary reply may go away at the end of
    // the statement.
    routes.Parse(SimEnvironment::sim().control("rest/routes").c_str());
    // Fatal on purpose: after a reply that does not parse, the member access below would act on a
    // value that is not an object.
    ASSERT_TRUE(routes.IsObject());
    std::set<std::string> routePaths;
    for (const auto& m : routes.GetObject()) routePaths.insert(m.name.GetString());

    std::set<std::string> kindPaths;
    for (const KindInfo& k : requestCatalogue()) {
        SCOPED_TRACE(k.name);
        // insert reports false for a path already present. Without this check a duplicate would go
        // unnoticed, because the set compared at the end keeps one copy.
        EXPECT_TRUE(kindPaths.insert(k.path).second) << "another kind has the path " << k.path;
        auto route = routes.FindMember(k.path);
        // The end iterator must not be dereferenced, so an unknown path is reported and the
        // remaining checks of this kind are skipped.
        if (route == routes.MemberEnd()) {
            ADD_FAILURE() << "the exchange has no route " << k.path;
            continue;
        }
        // Comparing the two conditions catches both mistakes: a public kind on a route with a
        // session check, and a private kind on a public route.
        EXPECT_EQ(k.access == Access::Public, route->value.IsNull());
        // IsString comes first because GetString is not allowed on the null of a public route. The
        // prefix test accepts both "strategy" and "strategyFutures".
        const bool strategy = route->value.IsString() && std::string(route->value.GetString()).rfind("strategy", 0) == 0;
        EXPECT_EQ(k.envelope == Envelope::Strategy, strategy);

        // Its exact request is in the table above, with the descriptor's method and path.
        int sent = 0;
        // Runs through the whole table, since a kind can have several rows: SpotTradeRequest has
        // three.
        for (const auto& c : cases()) {
            const std::string kind(c.kind);
            // Without a space, find returns npos and substr keeps the whole name, so rows with and
            // without a label go through the same comparison.
            if (kind.substr(0, kind.find(' ')) != k.name) continue;
            ++sent;
            EXPECT_STREQ(c.method, k.method == HttpsExchange::kGet ? "GET" : "POST");
            EXPECT_STREQ(c.path, k.path);
        }
        // Makes a new catalogue entry fail until it has a row in the table; otherwise the loop
        // above would pass without having compared anything.
        EXPECT_GT(sent, 0) << "no wire case sends " << k.name;
    }
    // Adds the opposite direction: a route that no descriptor uses makes the sets differ.
    EXPECT_EQ(kindPaths, routePaths);
}

// Works on the URL objects alone, without an account or a request. The parameters of POST kinds
// can be read through getQuery too, before anything is sent.
TEST(CatalogueWireTest, RecordsStartFromTheirDefaults) {
    // What a record sends before a window or task fills it: the windows rely on these.
    struct Case {
        const char* record;
        // Held through the common base class, so that the URLs of different kinds fit in one
        // array.
        std::shared_ptr<Url> url;
        const char* query;
    };
    // An unset field still goes out, either empty or with its default. The defaults differ between
    // similar records: contractId is empty for a futures trade but 0 for a trailing one.
    const Case cases[] = {
        {"BorrowSubmitParam", BorrowSubmitRequest::Url::create(BorrowSubmitParam{}),
         "isClient=5&symbol=1&amount=0&rate=0%2E1&couponId="},
        {"AutoConvertParam", AutoConvertRequest::Url::create(AutoConvertParam{}), "isClient=5&flag=0"},
        {"FuturesDealAllParam", FuturesDealAllRequest::Url::create(FuturesDealAllParam{}),
         "isClient=5&symbol=0&type=3&contractId=&leverRate=0"},
        {"FuturesOrderRequestParam", FuturesOrderRequest::Url::create(FuturesOrderRequestParam{}),
         "isClient=5&symbol=0&contractId=&orderId=%2D1&status=1"},
        {"FuturesTradeParam", FuturesTradeRequest::Url::create(FuturesTradeParam{}),
         "isClient=5&symbol=0&current_symbol=0&type=1&contractId=&price=0&matchPrice=0&amount=0&leverRate=10"},
        {"FuturesTrailTradeParam", FuturesTrailTradeRequest::Url::create(FuturesTrailTradeParam{}),
         "isClient=5&symbol=0&current_symbol=0&type=1&contractId=0&price=0&amount=0&leverRate=10&range=0"},
        {"FuturesFixedBondParam", FuturesAddFixedBondRequest::Url::create(FuturesFixedBondParam{}),
         "isClient=5&type=1&contractId=&amount=0&leverRate=10"},
        {"FuturesTransferParam", FuturesTransferRequest::Url::create(FuturesTransferParam{}),
         "isClient=5&symbol=0&amount=0&type=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.url->getQuery(), c.query);
    }
}
