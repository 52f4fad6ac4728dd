// Reply decoding of the request kinds: tables of replies and what the responses hold.

#include <gtest/gtest.h>

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "core/StringUtil.h"
#include "rest/WideNumbers.h"
#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/LendingRequests.h"
#include "rest/requests/LoginRequests.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/requests/StrategyRequests.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/rest/RecordDecodersForTests.h"
#include "tests/support/RestTestSupport.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

// Gives null for a null pointer or an object of another class. Most callers dereference the result
// at once, so they rely on the test decoders being installed.
std::shared_ptr<HandedRecords> handed(const std::shared_ptr<OS::Object>& o) {
    return std::dynamic_pointer_cast<HandedRecords>(o);
}

// Expected dates are computed at run time instead of being written out, because local time depends
// on the machine. It takes seconds while the replies carry milliseconds, so 1480000000123 is
// checked against localTime(1480000000).
std::wstring localTime(int64_t seconds) { return Util::ansiToWide(Util::formatLocalTime(seconds)); }

class ResponseDecodeTest : public ::testing::Test {
protected:
    // The decoder set outlives a single test, and some tests here replace it with an empty or a
    // throwing one. Installing it again before each test keeps the outcome independent of their
    // order.
    void SetUp() override { installRecordDecodersForTests(); }
};

}  // namespace

// Five orders go in and three come out, in reply order. An element that lacks a needed number, or
// carries it as text, is dropped on its own without failing the reply or its neighbours.
TEST_F(ResponseDecodeTest, SpotOrdersKeepCompleteOrdersWithTheirTexts) {
    auto account = std::make_shared<NData::Account>("orders", "cn");
    const char* body = R"({"result":true,"orders":[
        {"orders_id":101,"type":"1","amount":2,"avg_rate":0,"deal_amount":0,"rate":1000000,"status":0,"createDate":1480000000123},
        {"orders_id":102,"type":"buy","amount":1.5,"deal_amount":0.25,"rate":4000.5,"status":1,"createDate":1480000000123},
        {"orders_id":103,"type":"2","amount":3,"avg_rate":0,"deal_amount":3,"rate":0,"status":2,"createDate":1480000000123},
        {"orders_id":104,"type":"sell","amount":1.5,"avg_rate":4001,"deal_amount":0.25,"rate":4000.5,"status":5,"createDate":1480000000123},
        {"orders_id":105,"type":"weird","amount":"1","avg_rate":0,"deal_amount":0,"rate":1,"status":0,"createDate":1}
    ]})";
    auto r = SpotOrdersRequest::decode(body, account);
    ASSERT_EQ(r->orders->size(), 3);  // 102 lacks avg_rate, 105 has a text amount
    EXPECT_EQ(r->account, account);

    // Type codes "1" and "2" are the market orders. Their price text is the market label, so the
    // rate of 1000000 sent with this one must not show up as a price.
    auto marketBuy = r->orders->get(0);
    EXPECT_EQ(marketBuy->orderId, L"101");
    EXPECT_EQ(marketBuy->typeLabel, L"市价买");
    EXPECT_TRUE(marketBuy->isMarketBuy);
    EXPECT_EQ(marketBuy->priceText, L"市价");
    EXPECT_EQ(marketBuy->statusLabel, L"未成交");
    EXPECT_EQ(marketBuy->createDate, localTime(1480000000));
    EXPECT_EQ(marketBuy->currencySign, L"¥");

    auto marketSell = r->orders->get(1);
    EXPECT_EQ(marketSell->typeLabel, L"市价卖");
    EXPECT_EQ(marketSell->priceText, L"市价");
    // Status 2 with 3 of 3 dealt leaves nothing to cancel, whereas the order with status 5 below
    // can still be cancelled.
    EXPECT_FALSE(marketSell->cancellable);

    auto limitSell = r->orders->get(2);
    EXPECT_EQ(limitSell->typeLabel, L"限价卖");
    // The open part is amount less deal_amount: 1.5 - 0.25 = 1.25. The price texts carry no
    // padding zeros, so 4001 reads as ¥4001.
    EXPECT_EQ(limitSell->unfilledAmount, L"1.25");
    EXPECT_EQ(limitSell->priceText, L"¥4000.5");
    EXPECT_EQ(limitSell->avgPriceText, L"¥4001");
    // A status that has no label, here 5, gives an empty text and does not cost the order its
    // place in the list.
    EXPECT_EQ(limitSell->statusLabel, L"");
    EXPECT_TRUE(limitSell->cancellable);
}

// The order in this reply is complete, so the false result alone keeps it out. The list itself
// still exists and can be asked for its size.
TEST_F(ResponseDecodeTest, SpotOrdersOfAFailedReplyStayEmpty) {
    auto account = std::make_shared<NData::Account>("orders", "com");
    auto r = SpotOrdersRequest::decode(
        R"({"result":false,"errorCode":10216,"orders":[{"orders_id":1,"type":"buy","amount":1,"avg_rate":0,"deal_amount":0,"rate":1,"status":0,"createDate":1}]})",
        account);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorCode, 10216);
    EXPECT_EQ(r->orders->size(), 0);
}

TEST_F(ResponseDecodeTest, SpotTradeAndCancelReplies) {
    auto trade = SpotTradeRequest::decode(R"({"result":true,"errorNum":2,"order_id":9007199254740993})");
    EXPECT_TRUE(trade->success);  // the envelope decides success; errorNum changes no accepted reply
    EXPECT_EQ(trade->errorCode, 0);
    EXPECT_EQ(trade->errorNum, 2);
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992. Both sides are
    // compared as doubles, so the last digit is not part of what is checked.
    EXPECT_DOUBLE_EQ(trade->orderId, 9007199254740993.0);
    // The tries left turn a refusal into the password code only when it is one.
    struct Tries {
        const char* body;
        int32_t code;
    };
    // The first row has no code, so the tries left supply 10218. The second shows that an explicit
    // 10218 stands even with no tries left, and the third that another code, 10010, is not
    // overwritten by a count of 3.
    for (const Tries& t : {Tries{R"({"result":false,"errorNum":2})", 10218},
                           Tries{R"({"result":false,"errorCode":10218,"errorNum":0})", 10218},
                           Tries{R"({"result":false,"errorCode":10010,"errorNum":3})", 10010}}) {
        auto refused = SpotTradeRequest::decode(t.body);
        EXPECT_FALSE(refused->success) << t.body;
        EXPECT_EQ(refused->errorCode, t.code) << t.body;
    }
    // An order reply that cannot be read is never an order placed.
    EXPECT_THROW(SpotTradeRequest::decode("<html>busy</html>"), std::runtime_error);
    EXPECT_THROW(SpotTradeRequest::decode(R"({"result":tr)"), std::runtime_error);

    auto account = std::make_shared<NData::Account>("c", "cn");
    // This id needs more than 32 bits, so a narrower read on the way to the text would change its
    // digits.
    auto ok = CancelSpotOrderRequest::decode(R"({"result":true,"order_id":123456789012})", account);
    EXPECT_EQ(ok->orderId, L"123456789012");
    auto failed = CancelSpotOrderRequest::decode(R"({"result":false,"order_id":1,"errorCode":10009})", account);
    // A refused cancel does not take over the order id, although the reply names order 1; only the
    // error code is kept.
    EXPECT_EQ(failed->orderId, L"");
    EXPECT_EQ(failed->errorCode, 10009);
}

TEST_F(ResponseDecodeTest, LendingReplies) {
    struct BorrowsCase {
        const char* body;
        int currency;
        // Whether the borrow decoder was given the reply's root; false means it was called with
        // null and made an empty default.
        bool handedReply;
    };
    // The symbol is translated, not copied: 3 becomes currency 0, 2 stays 2 and the unknown 7
    // becomes -1. A reply without a symbol and a failed reply both leave the default 1, but only
    // the former has its figures read.
    const BorrowsCase borrows[] = {
        {R"({"result":true,"symbol":3})", 0, true},
        {R"({"result":true,"symbol":2})", 2, true},
        // A code the client does not know is kept apart and its figures are not read.
        {R"({"result":true,"symbol":7})", -1, false},
        {R"({"result":true})", 1, true},
        {R"({"result":false,"symbol":3})", 1, false},
    };
    for (const auto& c : borrows) {
        SCOPED_TRACE(c.body);
        auto r = BorrowsRequest::decode(c.body);
        EXPECT_EQ(r->currency, c.currency);
        auto info = handed(r->info);
        // A plain expectation followed by continue, so that one bad row neither dereferences null
        // nor keeps the remaining rows from being checked.
        EXPECT_TRUE(info);
        if (!info) continue;
        EXPECT_EQ(info->fromReply, c.handedReply);
        EXPECT_EQ(info->currency, c.currency);
    }

    EXPECT_EQ(BorrowSubmitRequest::decode(R"({"result":true,"resultCode":7})")->resultCode, 7);

    struct RepayCase {
        const char* body;
        bool success;
        const wchar_t* message;
    };
    // Where no result is stated, the code alone makes the reply a failure. The message is chosen
    // by that code, and one without a text, such as 5, still fails but leaves the message empty.
    const RepayCase repay[] = {
        {R"({"result":true})", true, L""},
        {R"({"result":false,"resultCode":410})", false, L"用户资金不足"},
        {R"({"resultCode":10216})", false, L"非法请求"},
        {R"({"resultCode":100})", false, L"请求失败"},
        {R"({"resultCode":181})", false, L"账户被冻结"},
        {R"({"resultCode":401})", false, L"父级账户被冻结"},
        {R"({"resultCode":10008})", false, L"非法参数"},
        {R"({"resultCode":5})", false, L""},
    };
    for (const auto& c : repay) {
        SCOPED_TRACE(c.body);
        auto r = RepaySubmitRequest::decode(c.body);
        EXPECT_EQ(r->success, c.success);
        EXPECT_EQ(r->message, c.message);
    }

    // The array is present in this failed reply, yet the decoder is called without it. The
    // response therefore holds an empty record object and not a null pointer.
    auto failed = BorrowRecordRequest::decode(R"({"result":false,"lendOrdersList":[{"id":1}]})");
    EXPECT_FALSE(handed(failed->borrows)->fromReply);
    auto ok = BorrowRecordRequest::decode(R"({"result":true,"lendOrdersList":[{"id":1},{"id":2}]})");
    EXPECT_EQ(handed(ok->borrows)->ids, (std::vector<int64_t>{1, 2}));

    auto info = RepayInfoRequest::decode(R"({"result":true,"backMoney":1.5,"money":2,"symbol":2})");
    EXPECT_DOUBLE_EQ(info->repayInfo.backMoney, 1.5);
    EXPECT_DOUBLE_EQ(info->repayInfo.money, 2.0);
    EXPECT_EQ(info->repayInfo.symbol, 2);
    // A failed reply leaves the figures at their defaults, money 0 and symbol 1, even though this
    // one carries a backMoney of 1.5.
    auto none = RepayInfoRequest::decode(R"({"result":false,"backMoney":1.5})");
    EXPECT_DOUBLE_EQ(none->repayInfo.backMoney, 0.0);
    EXPECT_EQ(none->repayInfo.symbol, 1);
}

TEST_F(ResponseDecodeTest, AssetsGroupsOfTheAccountsSite) {
    // Nearly every figure is a different number, so one that lands in the wrong group or field
    // shows up as a mismatch. Several currencies are left out of a group on purpose, to show that
    // a missing figure reads as 0.
    const std::string body = R"({"result":false,"errorCode":3,
        "assets":{"trading_account":{"available":{"cny":1,"usd":2,"btc":3,"ltc":4},
                                     "frozen":{"cny":5},"borrowed":{"btc":6},"total":7,"net":8},
                  "lending_account":{"binterest":{"cny":9,"usd":10,"eth":11,"btc":12},
                                     "available":{"ltc":13},"lent":{"usd":14},"frozen":{"btc":15}}},
        "info":{"nickName":"n","uuid":1234567890123,"isFuture":true,"isBindPhone":1,"authTrade":2,"tradePasswordRequired":1},
        "maxBalance":{"btcFutureMaxBalance":16,"ltcFutureMaxBalance":17,"cnyMaxBalance":18,"btcMaxBalance":19,"ltcMaxBalance":20}})";
    auto r = GetAssetsRequest::decode(body, std::make_shared<NData::Account>("c", "cn"));
    const AccountAssets& a = r->assets;
    EXPECT_FALSE(r->success);  // the figures are read whatever the envelope says
    // The cash group holds the site's currency only, never a mix of both.
    EXPECT_DOUBLE_EQ(a.cash.tradeAvailable, 1);
    EXPECT_DOUBLE_EQ(a.cash.lendInterest, 9);
    EXPECT_DOUBLE_EQ(a.eth.lendInterest, 11);
    EXPECT_DOUBLE_EQ(a.btc.lendInterest, 12);
    EXPECT_DOUBLE_EQ(a.btc.tradeAvailable, 3);
    EXPECT_DOUBLE_EQ(a.ltc.tradeAvailable, 4);
    EXPECT_DOUBLE_EQ(a.cash.tradeFrozen, 5);
    EXPECT_DOUBLE_EQ(a.btc.tradeBorrowed, 6);
    EXPECT_DOUBLE_EQ(a.total, 7);
    EXPECT_DOUBLE_EQ(a.net, 8);
    EXPECT_DOUBLE_EQ(a.ltc.lendAvailable, 13);
    // Only usd is given under lent. For a "cn" account the cash figure stays 0 and does not fall
    // back to the 14 of the other currency.
    EXPECT_DOUBLE_EQ(a.cash.lendLent, 0);
    EXPECT_DOUBLE_EQ(a.btc.lendFrozen, 15);
    EXPECT_DOUBLE_EQ(a.btc.futureMaxBalance, 16);
    EXPECT_DOUBLE_EQ(a.ltc.futureMaxBalance, 17);
    EXPECT_DOUBLE_EQ(a.cash.maxBalance, 18);
    EXPECT_DOUBLE_EQ(a.btc.maxBalance, 19);
    EXPECT_DOUBLE_EQ(a.ltc.maxBalance, 20);
    EXPECT_EQ(a.nickName, "n");
    // The uuid arrives as a number beyond 32 bits and is kept as its decimal text.
    EXPECT_EQ(a.uuid, "1234567890123");
    EXPECT_TRUE(a.isFuture);
    EXPECT_FALSE(a.isBindPhone);  // only the literal true counts
    EXPECT_EQ(a.authTrade, 2);
    EXPECT_EQ(a.tradePasswordRequired, 1);

    // The same body read for the other site. The cash figures of both accounts move to usd, so 1
    // becomes 2 and 9 becomes 10, and frozen, given in cny only, becomes 0. The cash maximum is 18
    // for both sites, since it comes from cnyMaxBalance either way, and the coin figures do not
    // depend on the site.
    const AccountAssets com = GetAssetsRequest::decode(body, std::make_shared<NData::Account>("c", "com"))->assets;
    EXPECT_DOUBLE_EQ(com.cash.tradeAvailable, 2);
    EXPECT_DOUBLE_EQ(com.cash.tradeFrozen, 0);
    EXPECT_DOUBLE_EQ(com.cash.lendInterest, 10);
    EXPECT_DOUBLE_EQ(com.cash.lendLent, 14);
    EXPECT_DOUBLE_EQ(com.cash.maxBalance, 18);
    EXPECT_DOUBLE_EQ(com.btc.tradeAvailable, 3);

    // A reply that is not an object is a failure, never an account with no money.
    EXPECT_THROW(GetAssetsRequest::decode("<html>busy</html>"), std::runtime_error);
}

TEST_F(ResponseDecodeTest, SmallReplies) {
    // The first entry lacks an imagePath and is passed over. The first entry that has both members
    // wins, so u3 is not looked at.
    auto ad = ActivityRequest::decode(
        R"({"result":true,"advertisementList":[{"url":"u1"},{"url":"u2","imagePath":"i2"},{"url":"u3","imagePath":"i3"}]})");
    EXPECT_TRUE(ad->success);
    EXPECT_EQ(ad->url, "u2");
    EXPECT_EQ(ad->imagePath, "i2");
    // Here a missing result counts as failure and the list is not read, unlike the requests that
    // accept an object without members.
    auto noResult = ActivityRequest::decode(R"({"advertisementList":[{"url":"u","imagePath":"i"}]})");
    EXPECT_FALSE(noResult->success);
    EXPECT_EQ(noResult->url, "");

    auto version = CheckVersionRequest::decode(R"({"context":"新版本","version":"2.2.0","path":"p","md5":"m"})");
    // This reply has no resultCode member, and the response then reports 0.
    EXPECT_EQ(version->resultCode, 0);
    EXPECT_EQ(version->context, L"新版本");
    EXPECT_EQ(version->version, "2.2.0");

    // Without a rate the response holds 1.0 and not 0, so multiplying or dividing by it leaves an
    // amount unchanged.
    EXPECT_DOUBLE_EQ(TickerInfoRequest::decode("{}")->usdCnyRate, 1.0);
    EXPECT_DOUBLE_EQ(TickerInfoRequest::decode(R"({"usdCnyRate":6.8351})")->usdCnyRate, 6.8351);

    EXPECT_EQ(DeliveryTimerRequest::decode(R"({"result":true})")->timer, 0);
    // A count of milliseconds this large does not fit 32 bits; the member has to be read and kept
    // as a 64-bit integer.
    EXPECT_EQ(DeliveryTimerRequest::decode(R"({"result":true,"timer":259200000123})")->timer, 259200000123);
    EXPECT_EQ(DeliveryTimerRequest::decode(R"({"result":false,"timer":5})")->timer, 0);
}

TEST_F(ResponseDecodeTest, FuturesListsAndAccountGoToTheModelsDecoders) {
    auto orders = FuturesOrderRequest::decode(R"({"result":true,"orders":[{"orderId":5},{"orderId":6}]})");
    EXPECT_EQ(handed(orders->orders)->decoder, "futuresOrders");
    EXPECT_EQ(handed(orders->orders)->ids, (std::vector<int64_t>{5, 6}));
    auto refused = FuturesOrderRequest::decode(R"({"result":false,"orders":[{"orderId":5}]})");
    EXPECT_FALSE(handed(refused->orders)->fromReply);
    // An accepted reply without the array stays a success. The decoder is called with null and
    // supplies the empty default, so the orders pointer can be used without a check.
    auto missing = FuturesOrderRequest::decode(R"({"result":true})");
    EXPECT_TRUE(missing->success);
    EXPECT_FALSE(handed(missing->orders)->fromReply);

    // The coin name is not in the reply: it comes in as the decode context and has to be passed on
    // to the position decoder together with the array.
    auto positions = FuturesPositionRequest::decode(R"({"result":true,"holding":[{},{}]})", "LTC");
    EXPECT_EQ(handed(positions->positions)->coinName, "LTC");
    EXPECT_EQ(handed(positions->positions)->elements, 2);
    EXPECT_FALSE(handed(FuturesPositionRequest::decode(R"({"result":false,"holding":[{}]})", "BTC")->positions)->fromReply);

    EXPECT_TRUE(handed(UserInfoFuturesRequest::decode(R"({"result":true,"info":{}})")->account)->fromReply);
    EXPECT_FALSE(handed(UserInfoFuturesRequest::decode(R"({"result":false,"info":{}})")->account)->fromReply);

    auto oco = SpotOcoOrdersRequest::decode(R"({"result":false,"ocoList":[{"id":1}]})");
    EXPECT_FALSE(handed(oco->orders)->fromReply);
    // With no result stated the list is still read; only an explicit false, as in the reply above,
    // withholds it from the decoder.
    EXPECT_EQ(handed(SpotOcoOrdersRequest::decode(R"({"ocoList":[{"id":1}]})")->orders)->ids,
              (std::vector<int64_t>{1}));
}

TEST_F(ResponseDecodeTest, DecoderMissingOrFailingThrows) {
    // A default-constructed set has no decoder in any place. That is an error of program setup, so
    // it is raised as logic_error even though the orders array is empty and there is nothing to
    // decode.
    API::setTradingRecordDecoders(API::TradingRecordDecoders());
    EXPECT_THROW(FuturesOrderRequest::decode(R"({"result":true,"orders":[]})"), std::logic_error);
    // Also puts back the decoders cleared above, since it installs the whole ordinary set before
    // replacing the futures order one. The exception of that decoder then passes through decode()
    // without being swallowed.
    installThrowingRecordDecodersForTests();
    EXPECT_THROW(FuturesOrderRequest::decode(R"({"result":true,"orders":[{}]})"), std::runtime_error);
}

TEST_F(ResponseDecodeTest, EntrustDetailItemsAndTexts) {
    auto r = FuturesEntrustDetailRequest::decode(R"({"result":true,"fCOList":[
        {"createDate":1480000000123,"price":700,"amount":2,"fee":0.00012,"unitAmount":100,"symbol":0},
        {"createDate":1480000001000,"price":0,"amount":1,"fee":0,"unitAmount":10,"symbol":1}]})");
    // Asserted and not merely expected, because the lines below read elements 0 and 1.
    ASSERT_EQ(r->details.size(), 2);
    auto deal = r->details.get(0);
    EXPECT_EQ(deal->dateText, localTime(1480000000));
    EXPECT_EQ(deal->priceText, L"700.00");
    EXPECT_EQ(deal->priceDisplayText, L"700.00$");
    EXPECT_EQ(deal->amountText, L"2");
    // The fee is cut to four decimals: 0.00012 shows as 0.0001.
    EXPECT_EQ(deal->feeText, L"0.0001");
    // The coin quantity is the contracts times their unit amount, divided by the price: 2 * 100 /
    // 700 = 0.285714, shown with four decimals as 0.2857. The division is why the second deal,
    // with price 0, needs a text of its own.
    EXPECT_EQ(deal->coinAmountText, L"0.2857");
    EXPECT_EQ(r->details.get(1)->coinAmountText, L"--");  // no price, no quantity to show

    // The deal in this failed reply has no price or amount, but a refused reply's deals are not
    // looked at, so the list is empty.
    EXPECT_EQ(FuturesEntrustDetailRequest::decode(R"({"result":false,"fCOList":[{"createDate":1}]})")->details.size(), 0);
    // A deal without a time cannot be shown: the whole reply fails to decode.
    EXPECT_ANY_THROW(FuturesEntrustDetailRequest::decode(R"({"result":true,"fCOList":[{"price":1}]})"));
}

TEST_F(ResponseDecodeTest, StrategyRepliesAcceptOnlyErrorCodeZero) {
    // The code may come as text; any value but zero is a failure, with no result member needed to
    // say so.
    EXPECT_FALSE(FuturesTrailTradeRequest::decode(R"({"errorCode":"20003"})")->success);
    EXPECT_TRUE(SpotTrailCancelRequest::decode(R"({"errorCode":"0"})")->success);
    // Code zero is necessary but not sufficient: an explicit false result still makes the reply a
    // failure.
    EXPECT_FALSE(SpotTrailCancelRequest::decode(R"({"result":false,"errorCode":"0"})")->success);
    // Without a code the reply does not say how the order went.
    EXPECT_THROW(SpotTrailCancelRequest::decode(R"({"result":false})"), std::runtime_error);
    EXPECT_THROW(SpotIcebergTradeRequest::decode(R"({})"), std::runtime_error);
    // Here the code is present but holds no digits, so converting it fails, which is a different
    // exception from a missing code. invalid_argument derives from logic_error, so a handler for
    // runtime_error alone would not catch it.
    EXPECT_THROW(SpotTrailCancelRequest::decode(R"({"errorCode":""})"), std::invalid_argument);
}

namespace {

// A reply to a request that moves money counts only when it states the outcome; each of these
// does not, and must fail (the exchange makes JSONException of it), never read as success.
const char* const kNoOutcome[] = {
    "<html><body>maintenance</body></html>", "", "[]", "null", R"({"result":true)", "{}",
    R"({"result":"true"})", R"({"result":1})",
};
// Without an outcome of the common envelope ("result", "resultCode" as a number).
const char* const kNoApiOutcome[] = {R"({"errorCode":20016})", R"({"resultCode":"406"})",
                                     R"({"result":true,"resultCode":"0"})"};
// Without the strategy envelope's code.
const char* const kNoStrategyOutcome[] = {R"({"result":false})", R"({"resultCode":0})", R"({"errorCode":true})"};

// Runs one request type through eleven bodies: the eight that no envelope accepts and the three
// for its own envelope. They have to be kept apart because an outcome for one is none for the
// other: {"resultCode":0} is an answer in the common envelope but not in the strategy one, which
// needs errorCode.
template <typename Request>
void expectFailsClosed(const char* name) {
    SCOPED_TRACE(name);
    // Guards the list of callers: a request that only reads may accept "{}", so the bodies below
    // would prove nothing about it. A failed assertion leaves this helper only, and the other
    // requests are still checked.
    ASSERT_TRUE(Request::movesMoney());
    std::vector<const char*> bodies(std::begin(kNoOutcome), std::end(kNoOutcome));
    if (Request::info().envelope == Envelope::Strategy)
        bodies.insert(bodies.end(), std::begin(kNoStrategyOutcome), std::end(kNoStrategyOutcome));
    else
        bodies.insert(bodies.end(), std::begin(kNoApiOutcome), std::end(kNoApiOutcome));
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // The exception type is left open because it varies with the fault, for instance
        // runtime_error for a missing code and invalid_argument for one that is not a number. The
        // context is value-initialized, as no real account is needed for a reply that must be
        // rejected.
        EXPECT_ANY_THROW(Request::decode(body, typename Request::Context()));
    }
}

}  // namespace

// Covers the requests by name, so a new request whose movesMoney() is true needs its own line here
// to be held to the rule.
TEST_F(ResponseDecodeTest, MoneyRepliesWithoutAnExplicitOutcomeFail) {
// The macro passes the type's name as text too, which the trace prints to tell which of the many
// instantiations failed.
#define VELMOR_FAILS_CLOSED(R) expectFailsClosed<R>(#R)
    VELMOR_FAILS_CLOSED(SpotTradeRequest);
    VELMOR_FAILS_CLOSED(CancelSpotOrderRequest);
    VELMOR_FAILS_CLOSED(BorrowSubmitRequest);
    VELMOR_FAILS_CLOSED(BorrowCancelRequest);
    VELMOR_FAILS_CLOSED(RepaySubmitRequest);
    VELMOR_FAILS_CLOSED(AutoConvertRequest);
    VELMOR_FAILS_CLOSED(FuturesTradeRequest);
    VELMOR_FAILS_CLOSED(FuturesTrailTradeRequest);
    VELMOR_FAILS_CLOSED(FuturesOrderCancelRequest);
    VELMOR_FAILS_CLOSED(FuturesBatchCancelRequest);
    VELMOR_FAILS_CLOSED(FuturesTrailCancelRequest);
    VELMOR_FAILS_CLOSED(FuturesDealAllRequest);
    VELMOR_FAILS_CLOSED(FuturesMarginModeRequest);
    VELMOR_FAILS_CLOSED(FuturesCrossLeverRequest);
    VELMOR_FAILS_CLOSED(FuturesAddFixedBondRequest);
    VELMOR_FAILS_CLOSED(FuturesSubFixedBondRequest);
    VELMOR_FAILS_CLOSED(FuturesTransferRequest);
    VELMOR_FAILS_CLOSED(SpotIcebergTradeRequest);
    VELMOR_FAILS_CLOSED(SpotIcebergCancelRequest);
    VELMOR_FAILS_CLOSED(SpotOcoTradeRequest);
    VELMOR_FAILS_CLOSED(SpotOcoCancelRequest);
    VELMOR_FAILS_CLOSED(SpotTrailTradeRequest);
    VELMOR_FAILS_CLOSED(SpotTrailCancelRequest);
    VELMOR_FAILS_CLOSED(SpotTriggerTradeRequest);
    VELMOR_FAILS_CLOSED(SpotTriggerCancelRequest);
    VELMOR_FAILS_CLOSED(SpotTWAPTradeRequest);
    VELMOR_FAILS_CLOSED(SpotTWAPCancelRequest);
#undef VELMOR_FAILS_CLOSED

    // An explicit answer of either kind reads as it stands.
    EXPECT_TRUE(FuturesDealAllRequest::decode(R"({"result":true})")->success);
    // In the common envelope either member states the outcome alone: a numeric resultCode of 0 is
    // success without any result, and 410 further down is a refusal.
    EXPECT_TRUE(FuturesTransferRequest::decode(R"({"resultCode":0})")->success);
    auto refused = FuturesDealAllRequest::decode(R"({"result":false,"errorCode":20016})");
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(refused->errorCode, 20016);
    EXPECT_FALSE(RepaySubmitRequest::decode(R"({"resultCode":410})")->success);
    // The strategy code counts as a number as well as in the text form used elsewhere.
    EXPECT_TRUE(SpotOcoCancelRequest::decode(R"({"errorCode":0})")->success);

    // Requests that only read keep the lenient reading: an object without members is an
    // accepted, empty answer.
    EXPECT_FALSE(FuturesOrderRequest::movesMoney());
    EXPECT_TRUE(FuturesOrderRequest::decode("{}")->success);
    EXPECT_TRUE(GetAssetsRequest::decode("{}")->success);
}


TEST_F(ResponseDecodeTest, LoginRepliesAndUserInformation) {
    // Without a session bean the response keeps its defaults: five tries left, a trade password
    // taken as set, and no futures access.
    auto empty = LoginRequest::decode(R"({"resultCode":0})");
    EXPECT_EQ(empty->resultCode, 0);
    EXPECT_EQ(empty->errorNum, 5);
    EXPECT_TRUE(empty->isSetTradePwd);
    EXPECT_FALSE(empty->isFuture);
    // Without its result code a reply would pass for an accepted login: it does not decode.
    for (const char* body : {"{}", R"({"resultCode":"0"})", "[0]"}) {
        EXPECT_THROW(LoginRequest::decode(body), std::exception) << body;
        EXPECT_THROW(GoogleAuthRequest::decode(body), std::exception) << body;
    }
    // The number 1 does not count as true, so isFuture stays false. The literal false does count
    // and overrides the default of true for isSetTradePwd.
    auto numeric = LoginRequest::decode(R"({"resultCode":1,"userSessionBean":{"isFuture":1,"isSetTradePwd":false}})");
    EXPECT_FALSE(numeric->isFuture);
    EXPECT_FALSE(numeric->isSetTradePwd);

    // A nonzero result code does not stop the session bean from being read: the names and flags
    // are there together with the tries left. Of the two flags only the literal true is taken, so
    // isSubUser given as 1 stays false.
    auto two = GoogleAuthRequest::decode(
        R"({"resultCode":-2,"errorNum":2,"userSessionBean":{"authTrade":1,"realName":"王","isBindPhone":true,"isSubUser":1}})");
    EXPECT_EQ(two->resultCode, -2);
    EXPECT_EQ(two->errorNum, 2);
    EXPECT_EQ(two->authTrade, 1);
    EXPECT_EQ(two->realName, "王");
    EXPECT_TRUE(two->isBindPhone);
    EXPECT_FALSE(two->isSubUser);

    // The user's settings are read from info.config whatever the result says. The flag 8589934593
    // is 2^33 + 1, which would shrink to 1 if it passed through 32 bits.
    auto info = UserInfoRequest::decode(
        R"({"result":false,"info":{"config":{"nickName":"小明","tradePasswordRequired":1,"settingFlag":8589934593}}})");
    EXPECT_FALSE(info->success);
    EXPECT_EQ(info->nickName, "小明");
    EXPECT_EQ(info->tradePasswordRequired, 1);
    EXPECT_EQ(info->settingFlag, 8589934593LL);

    // In this reply config sits directly under the root, not inside info, and it is likewise read
    // although the result is false.
    EXPECT_EQ(UserConfigRequest::decode(R"({"result":false,"config":{"tradePasswordEnabled":1}})")->tradePasswordEnabled, 1);
}

TEST_F(ResponseDecodeTest, WideDigitsReadBack) {
    // Leading blanks and trailing letters are tolerated, but there must be at least one digit. A
    // value outside the range of int throws and is not clipped.
    EXPECT_EQ(wstringToInt(L" -42abc"), -42);
    EXPECT_THROW(wstringToInt(L"abc"), std::invalid_argument);
    EXPECT_THROW(wstringToInt(L"99999999999"), std::out_of_range);
    // A character that has no narrow form becomes a question mark; it neither throws nor
    // disappears, so the other characters keep their places.
    EXPECT_EQ(wstringToNarrow(L"12中"), "12?");
}

// A decoding failure on the pool thread reaches the failure listeners as JSONException.
TEST_F(ResponseDecodeTest, DecodingFailureOverTheWireIsJSONException) {
    // The fixture only installs decoders, so this test has to point the exchange at the simulator
    // and clear its earlier scripts and requests itself.
    HttpsExchange::setSettings(simSettings());
    resetSim();
    // The empty code is the one that makes decode() throw invalid_argument when called directly;
    // over the wire the listener must see JSONException instead.
    script("future/api/cancelTrack.do", R"({"json":{"errorCode":""}})");
    auto account = makeAccount("com", "json");
    auto d = run(new FuturesTrailCancelRequest(account),
                 FuturesTrailCancelRequest::Url::create(FuturesCancelParam{"com", "1", "2"}));
    // Asserted first because the next line dereferences the failure, which is null if the request
    // succeeded.
    ASSERT_TRUE(d.failure);
    EXPECT_TRUE(d.failure->isInstanceOf(JSONException::classId));

    // Has to be in place before the request runs, since the decoder is called while the reply is
    // being decoded. The scripted reply must contain an orders array, because this decoder throws
    // only when it is handed one.
    installThrowingRecordDecodersForTests();
    script("future/api/getorder.do", R"({"json":{"result":true,"orders":[{"orderId":1}]}})");
    auto d2 = run(new FuturesOrderRequest(account),
                  FuturesOrderRequest::Url::create(FuturesOrderRequestParam{"com", "0", "-1", "-1", "1"}));
    ASSERT_TRUE(d2.failure);
    EXPECT_TRUE(d2.failure->isInstanceOf(JSONException::classId));
}
