// The lending records read from the exchange's JSON: every field and text of a borrow, a
// lending detail and a repayment, the borrow figures of each currency, and the records
// whose dates are missing or short (shown without a date, never failing the reply).

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "spot/Borrow.h"
#include "spot/BorrowAccount.h"
#include "spot/BorrowDetail.h"
#include "rest/requests/LendingRequests.h"
#include "spot/LendingDecoders.h"
#include "spot/LendingErrorTable.h"
#include "spot/RepayRecord.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

rapidjson::Document json(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

// 2016-12-30 10:20:30 at the exchange (UTC+8), whatever the machine's zone.
constexpr const char* kCreated = "1483064430123";

}  // namespace

TEST(LendingRecordsTest, BorrowReadsEveryFieldAndMakesItsTexts) {
    auto d = json(R"({"id":123456789012,"createdDate":1483064430123,"modifyDate":1483064431000,"ispre":1,
        "largeType":3,"num":4,"repayStatus":1,"status":1,"type":6,"systemType":2,"amount":0.5,"avgRate":0.2,
        "days":7.6,"dealAmount":0.25,"interest":0.00012345,"rate":0.0005,"rateFee":0.01,"repayAmount":0.1,
        "repayErrorAmount":0.02,"repayInterest":0.00002345,"vipLevel":3,"couponAmount":1.5,"couponDealAmount":0.75})");
    Borrow b;
    b.parseJson(d);
    EXPECT_EQ(b.id, "123456789012");
    EXPECT_EQ(b.createdDate, kCreated);
    EXPECT_TRUE(b.ispre);
    EXPECT_EQ(b.largeType, 3);
    EXPECT_EQ(b.systemType, 2);
    EXPECT_DOUBLE_EQ(b.vipLevel, 3);
    // Decoding keeps numbers; the texts are made on the first read.
    EXPECT_FALSE(b.hasTexts());
    EXPECT_EQ(b.idText(), L"123456789012");
    EXPECT_TRUE(b.hasTexts());
    EXPECT_EQ(b.getIdText(), L"123456789012");
    EXPECT_EQ(b.systemTypeText(), L"2");
    // Without the year, at the exchange's clock: 1483064430 seconds are 02:20:30 UTC, and eight
    // hours on is 10:20:30. The milliseconds are dropped.
    EXPECT_EQ(b.createdShortText(), L"12-30 10:20:30");
    EXPECT_EQ(b.amountText(), L"0.5");
    EXPECT_EQ(b.dealAmountText(), L"0.25");
    EXPECT_EQ(b.interestText(), L"0.00012345");
    // The same figure as interestText: the 0.00002345 already repaid is not taken off here, while
    // remainingText below does take it off.
    EXPECT_EQ(b.owedInterestText(), L"0.00012345");
    EXPECT_EQ(b.couponAmountText(), L"1.5");
    EXPECT_EQ(b.couponDealAmountText(), L"0.75");
    EXPECT_EQ(b.repayStatusCodeText(), L"1");
    EXPECT_EQ(b.sourceText(), L"系统下单");
    EXPECT_EQ(b.repayStatusText(), L"部分还清");
    EXPECT_EQ(b.repayActionText(), L"部分还款");
    // A rate is a fraction and shown in percent: 0.0005 times 100 is 0.05. The days are rounded to
    // whole ones, so 7.6 shows as 8.
    EXPECT_EQ(b.ratePercentText(), L"0.05");
    EXPECT_EQ(b.daysText(), L"8");
    EXPECT_EQ(b.statusText(), L"部分成交");
    EXPECT_EQ(b.totalDueText(), L"0.50012345");
    EXPECT_EQ(b.remainingText(), L"0.4001");  // 0.5 - 0.1 + 0.00012345 - 0.00002345
    EXPECT_EQ(b.cancelState, 0);

    // Kept until updateTexts, which makes them again from the fields as they are then.
    b.repayAmount = 0.5;
    // With all of the amount and the interest repaid, 0.5 - 0.5 + 0.00012345 - 0.00012345 is
    // nothing, which shows as "0" and not as an empty text. Setting the fields alone leaves the
    // old text standing.
    b.repayInterest = 0.00012345;
    EXPECT_EQ(b.remainingText(), L"0.4001");
    b.updateTexts();
    EXPECT_EQ(b.remainingText(), L"0");
    EXPECT_EQ(b.amountText(), L"0.5");
}

TEST(LendingRecordsTest, BorrowDefaultsAndStateTexts) {
    Borrow fresh;
    // An empty object still makes a borrow: the id reads "0" and not empty, vipLevel starts at 1
    // and the state texts have their own defaults.
    fresh.parseJson(json("{}"));
    EXPECT_EQ(fresh.id, "0");
    EXPECT_DOUBLE_EQ(fresh.vipLevel, 1.0);
    EXPECT_EQ(fresh.sourceText(), L"用户下单");
    EXPECT_EQ(fresh.statusText(), L"尚未成交");
    EXPECT_EQ(fresh.repayStatusText(), L"已撤销");
    EXPECT_EQ(fresh.repayActionText(), L"还全款");
    EXPECT_EQ(fresh.totalDueText(), L"0");

    struct Case {
        const char* body;
        bool ispre;
        const wchar_t* status;
        const wchar_t* repay;
    };
    // Of the values here only the number 1 makes ispre true; 2 and the JSON value true do not.
    // Status 3 and -1 both read as cancelled, repayStatus 2 and 5 both as paid off.
    const Case cases[] = {
        {R"({"ispre":2,"status":2,"repayStatus":2})", false, L"完全成交", L"已还清"},
        {R"({"ispre":true,"status":3,"repayStatus":5})", false, L"撤单", L"已还清"},
        {R"({"ispre":1,"status":-1,"repayStatus":0})", true, L"撤单", L"已撤销"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Borrow b;
        b.parseJson(json(c.body));
        EXPECT_EQ(b.ispre, c.ispre);
        EXPECT_EQ(b.statusText(), c.status);
        EXPECT_EQ(b.repayStatusText(), c.repay);
    }
}

TEST(LendingRecordsTest, RecordsWithoutAUsableDateShowNoDateAndTheListStillFills) {
    // Missing, short and garbled dates: the rows stay, with empty date texts.
    auto d = json(R"([{"id":1,"amount":1},{"id":2,"createdDate":12345},{"id":3,"createdDate":"abcdefghijkl"},
                      {"id":4,"createdDate":1483064430123}])");
    BorrowList borrows;
    int added = 0;
    OS::Subscription s = borrows.added.subscribe([&](Util::List<std::shared_ptr<Borrow>>*, const int&) { ++added; });
    borrows.parseJsonArray(d);
    ASSERT_EQ(borrows.size(), 4);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(borrows.get(0)->createdShortText(), L"");
    EXPECT_EQ(borrows.get(1)->createdShortText(), L"");
    // Twelve characters, so length alone does not decide: letters make no date either.
    EXPECT_EQ(borrows.get(2)->createdShortText(), L"");
    EXPECT_EQ(borrows.get(3)->createdShortText(), L"12-30 10:20:30");
    EXPECT_EQ(borrows.get(0)->amountText(), L"1");

    BorrowDetailList details;
    // The due date is the created date plus the days, and the days held count from the creation,
    // so without a usable date both texts are empty even where days is 2.
    details.parseJsonArray(json(R"([{"id":9,"days":2},{"id":10,"createdDate":"99"}])"));
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details.get(0)->createdShortText(), L"");
    EXPECT_EQ(details.get(0)->dueText(), L"");
    EXPECT_EQ(details.get(0)->getDaysText(), L"");
    EXPECT_EQ(details.get(1)->dueText(), L"");

    RepayRecordList records;
    records.parseJsonArray(json(R"([{"id":5,"repayAmount":0.5}])"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.get(0)->createdShortText(), L"");
    EXPECT_EQ(records.get(0)->repayAmountText(), L"0.5");

    // A reload replaces the content.
    borrows.parseJsonArray(json(R"([{"id":7}])"));
    ASSERT_EQ(borrows.size(), 1);
    EXPECT_EQ(borrows.get(0)->id, "7");
}

TEST(LendingRecordsTest, DetailTextsAndDaysHeld) {
    BorrowDetail d;
    d.parseJson(json(R"({"id":5,"borrowOrdersId":6,"lendOrdersId":7,"createdDate":1483064430123,"rate":0.00123456,
        "amount":2,"interest":0.25,"repayAmount":0.5,"repayInterest":0.05,"days":3,"repayStatus":1,"status":1,"type":0})"));
    EXPECT_EQ(d.borrowOrdersId, "6");
    EXPECT_EQ(d.lendOrdersId, "7");
    EXPECT_FALSE(d.hasTexts()) << "decoding leaves the texts to the first read";
    // 0.00123456 times 100 is 0.123456, shown at 2 places; the sign variant adds only the percent
    // sign.
    EXPECT_EQ(d.ratePercentText(), L"0.12");
    EXPECT_EQ(d.ratePercentSignText(), L"0.12%");
    EXPECT_EQ(d.amountText(), L"2");
    EXPECT_EQ(d.interestText(), L"0.25");
    // Amount less repaid amount, plus interest less repaid interest: 2 - 0.5 + 0.25 - 0.05 = 1.7.
    EXPECT_EQ(d.remainingText(), L"1.7");
    // Three days after the creation, across the year's end, and with the year, unlike the short
    // text.
    EXPECT_EQ(d.dueText(), L"2017-01-02 10:20:30");
    EXPECT_EQ(d.createdShortText(), L"12-30 10:20:30");
    EXPECT_EQ(d.repayStatusText(), L"部分还清");
    EXPECT_EQ(d.daysText(), L"3");
    // Kept until updateTexts, which makes them again from the fields.
    d.amount = 4;
    EXPECT_EQ(d.amountText(), L"2");
    d.updateTexts();
    EXPECT_EQ(d.amountText(), L"4");
    EXPECT_EQ(d.remainingText(), L"3.7");
    d.amount = 2;
    d.updateTexts();

    BorrowDetail defaults;
    defaults.parseJson(json("{}"));
    // Missing keys do not all mean zero: status falls back to -1, type to 1 and the repaid
    // interest to 0.1.
    EXPECT_EQ(defaults.status, -1);
    EXPECT_EQ(defaults.type, 1);
    EXPECT_DOUBLE_EQ(defaults.repayInterest, 0.1);

    const int64_t created = 1483064430;
    struct Case {
        int64_t elapsed;
        int repayStatus;
        const wchar_t* days;
    };
    // For a loan not yet repaid the elapsed days are rounded to 2 places and then up to a whole
    // day: 176400 s are 2.04 days and give 3, while 173100 s are 2.003 days, become 2.00 and give
    // 2. Rounding first keeps a few minutes past a full day from counting as another.
    const Case cases[] = {
        {2 * 86400 + 3600, 0, L"3"},    // 2.04 days: started the third
        {2 * 86400 + 300, 0, L"2"},     // 2.003 days rounds to 2.00
        {0, 1, L"0"},
        {-3600, 0, L""},                // created in the future
        {10 * 86400, 2, L"3"},          // repaid: the stored days, whatever the clock says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        d.repayStatus = c.repayStatus;
        // The time is passed in, so the result does not hang on the machine's clock. The same
        // record serves each row; it keeps its stored 3 days, and the last row shows them although
        // ten days have passed.
        EXPECT_EQ(d.getDaysText(created + c.elapsed), c.days);
    }
}

TEST(LendingRecordsTest, RepayRecordReadsTheInterestUnderItsWireKey) {
    RepayRecord wrongKey;
    // The decoder looks for repayInterset, spelled just so, and passes over the usual spelling,
    // leaving the field at 0. Changing the key in the decoder would lose the interest of a
    // repayment.
    wrongKey.parseJson(json(R"({"repayInterest":1})"));
    EXPECT_DOUBLE_EQ(wrongKey.repayInterest, 0);
    RepayRecord r;
    r.parseJson(json(R"({"id":1,"borrowOrdersId":2,"lendOrdersId":3,"createdDate":1483064430123,
                         "repayAmount":0.123456789,"repayInterset":1})"));
    EXPECT_DOUBLE_EQ(r.repayInterest, 1);
    EXPECT_FALSE(r.hasTexts()) << "decoding leaves the texts to the first read";
    EXPECT_EQ(r.repayInterestText(), L"1");
    // The ninth digit is a 9, so rounding to 8 places lifts 0.12345678 to 0.12345679; cutting
    // would not.
    EXPECT_EQ(r.repayAmountText(), L"0.12345679");
    EXPECT_EQ(r.createdShortText(), L"12-30 10:20:30");
    EXPECT_EQ(r.lendOrdersId, "3");
}

TEST(LendingRecordsTest, BorrowFiguresOfEachCurrency) {
    auto reply = json(R"({"symbol":3,"userBalance":{"borrowCnyBalance":1000.5,"borrowBtcBalance":0.004,
        "borrowLtcBalance":7},"borrowsInfo":{"canBorrow":12.349,"alreadyBorrowCny":5,"alreadyBorrowBtc":0.5,
        "alreadyBorrowLtc":6,"rateLevel":4},"lendScale":150.5,"isopen":1.9,"minRate":0.2,
        "enabledCoupons":[{"id":7,"amount":50,"createdDate":1483064430123,"deadlineDate":1483286400000,"discount":0.8},
                          {"id":8}]})");
    BorrowInfo cash;
    // The currency picks which of the three balances and already-borrowed figures is read;
    // canBorrow, the rates and the coupons have no such split in the reply.
    parseBorrowsInfo(kLendCash, reply, cash);
    EXPECT_DOUBLE_EQ(cash.borrowBalance, 1000.5);
    EXPECT_DOUBLE_EQ(cash.alreadyBorrow, 5);
    EXPECT_DOUBLE_EQ(cash.canBorrow, 12.349);
    EXPECT_DOUBLE_EQ(cash.rateLevel, 5);
    EXPECT_DOUBLE_EQ(cash.lendScale, 150.5);
    // A fraction is cut to a whole number, so 1.9 gives 1 and not 2.
    EXPECT_EQ(cash.isopen, 1);
    EXPECT_DOUBLE_EQ(cash.minRate, 0.2);
    ASSERT_EQ(cash.coupons.size(), 2u);
    EXPECT_EQ(cash.coupons[0].id, "7");
    EXPECT_DOUBLE_EQ(cash.coupons[0].discount, 0.8);
    EXPECT_EQ(cash.coupons[1].id, "8");
    EXPECT_DOUBLE_EQ(cash.coupons[1].discount, 1.0);

    BorrowInfo btc;
    parseBorrowsInfo(kLendBtc, reply, btc);
    EXPECT_DOUBLE_EQ(btc.borrowBalance, 0.004);
    EXPECT_DOUBLE_EQ(btc.alreadyBorrow, 0.5);

    BorrowInfo bare;
    // A reply without the nested objects still decodes, with rateLevel 5 and minRate 0.1 as
    // defaults.
    parseBorrowsInfo(kLendCash, json(R"({"symbol":3})"), bare);
    EXPECT_DOUBLE_EQ(bare.rateLevel, 5.0);
    EXPECT_DOUBLE_EQ(bare.minRate, 0.1);

    // Cash keeps 2 decimals; BTC and LTC keep 4, so 0.004 BTC never reads as nothing.
    BorrowAccount account("cn.abc");
    EXPECT_EQ(account.canBorrowText[kLendCash], L"0.00");
    EXPECT_EQ(account.canBorrowText[kLendBtc], L"0.0000");
    account.info[kLendCash] = cash;
    account.info[kLendBtc] = btc;
    // Storing the figures leaves the texts as they were; each currency needs its own updateTexts.
    // The index 7 belongs to no currency here and has to pass without effect.
    account.updateTexts(kLendCash);
    account.updateTexts(kLendBtc);
    account.updateTexts(7);
    EXPECT_EQ(account.borrowBalanceText[kLendCash], L"1000.50");
    EXPECT_EQ(account.canBorrowText[kLendCash], L"12.35");
    EXPECT_EQ(account.borrowBalanceText[kLendBtc], L"0.0040");
    EXPECT_EQ(account.alreadyBorrowText[kLendBtc], L"0.5000");
    // The LTC figures were never stored in this account, so the 6 in the reply does not appear.
    EXPECT_EQ(account.alreadyBorrowText[kLendLtc], L"0.0000");
}

TEST(LendingRecordsTest, LendingErrorTexts) {
    EXPECT_EQ(lendingErrorMessage(406), L"可借金额不足，借入金额过高");
    EXPECT_EQ(lendingErrorMessage(601), L"您当前是体验用户，暂不能借款");
    EXPECT_EQ(lendingErrorMessage(410), L"用户资金不足");
    EXPECT_EQ(lendingErrorMessage(10216), L"非法请求");
    EXPECT_EQ(lendingErrorMessage(20000), L"cookie失效(或referer不正确)");
    // An unknown code gives an empty text, so a caller must be ready for no message.
    EXPECT_EQ(lendingErrorMessage(999), L"");
    EXPECT_EQ(lendingErrorMessage(20001), L"");  // a futures code, not a lending one
    // Two codes mean the session is over, although their messages differ; 10000 is not one of
    // them.
    EXPECT_TRUE(isLendingSessionExpired(10216));
    EXPECT_TRUE(isLendingSessionExpired(20000));
    EXPECT_FALSE(isLendingSessionExpired(10000));
}

namespace {

// Every field of a borrow, as text, to compare two decodings of one reply.
std::string fieldsOf(const Borrow& b) {
    std::string s = b.id + "|" + b.createdDate + "|" + b.modifyDate + "|" + std::to_string(b.ispre);
    for (int32_t v : {b.largeType, b.num, b.repayStatus, b.status, b.type, b.systemType, b.cancelState})
        s += "|" + std::to_string(v);
    for (double v : {b.amount, b.avgRate, b.days, b.dealAmount, b.interest, b.rate, b.rateFee, b.repayAmount,
                     b.repayErrorAmount, b.repayInterest, b.vipLevel, b.couponAmount, b.couponDealAmount}) {
        char buf[32];
        // %a writes the double exactly, in hexadecimal, so two decodings that differ in the last
        // bit compare unequal; std::to_string would hide that behind six decimals. The longest
        // such text fits in 32 bytes.
        std::snprintf(buf, sizeof buf, "|%a", v);
        s += buf;
    }
    return s;
}

std::vector<std::string> borrowsOf(const std::shared_ptr<API::BorrowRecordResponse>& r) {
    std::vector<std::string> out;
    // The cast to a reference throws if the reply holds another list type. Refused and broken
    // replies pass through here too, so decode has to leave a list in them.
    const auto& list = dynamic_cast<const BorrowList&>(*r->borrows);
    for (int i = 0; i < list.size(); ++i) out.push_back(fieldsOf(*list.get(i)));
    return out;
}

}  // namespace

// A page of borrows is decoded while it is parsed; it must hold what decoding the parsed tree
// gives, field for field, for odd replies too.
TEST(LendingRecordsTest, APageReadWhileParsedHoldsWhatTheParsedTreeHolds) {
    const std::string bodies[] = {
        R"({"result":true,"lendOrdersList":[{"id":123456789012,"createdDate":1483064430123,"modifyDate":"1483064431000",
            "ispre":1,"largeType":3,"num":4,"repayStatus":1,"status":1,"type":6,"systemType":2,"amount":0.5,
            "avgRate":0.2,"days":7.6,"dealAmount":0.25,"interest":0.00012345,"rate":0.0005,"rateFee":0.01,
            "repayAmount":0.1,"repayErrorAmount":0.02,"repayInterest":0.00002345,"vipLevel":3,"couponAmount":1.5,
            "couponDealAmount":0.75},{"id":2}]})",
        // Values of other types, repeated keys, nested members of the same names.
        R"({"result":true,"lendOrdersList":[{"id":"abc","amount":"5","status":1.5,"ispre":true,"createdDate":12.5,
            "days":null,"rate":{"x":1},"num":4000000000,"type":-7,"amount":2,"amount":3.25,
            "n":{"amount":9,"id":8},"m":[{"id":7}],"id":18446744073709551615,"modifyDate":-12}]})",
        // Elements that are not objects make borrows with their defaults.
        R"({"result":true,"lendOrdersList":[1,{"id":2},[],null,"x"]})",
        R"({"result":true,"lendOrdersList":[]})",
        R"({"result":false,"lendOrdersList":[{"id":1}]})",
        R"({"result":true,"lendOrdersList":{"id":1}})",
        R"({"result":true})",
        R"({"result":true,"lendOrdersList":[{"id":1}],"lendOrdersList":[{"id":2}]})",
        R"({"result":true,"lendOrdersList":[{"id":1},)",
    };
    // The decoder table is shared state, so each round puts the reader back: with borrowsReader in
    // place the list is read during the parse, without it from the finished tree, and the next
    // round starts from the first state again.
    API::updateTradingRecordDecoders(&putLendingDecoders);
    for (const std::string& body : bodies) {
        const auto whileParsed = borrowsOf(API::BorrowRecordRequest::decode(body));
        API::updateTradingRecordDecoders([](API::TradingRecordDecoders& d) { d.borrowsReader = nullptr; });
        const auto fromTree = borrowsOf(API::BorrowRecordRequest::decode(body));
        API::updateTradingRecordDecoders(&putLendingDecoders);
        EXPECT_EQ(whileParsed, fromTree) << body;
    }
    // Guards against both ways agreeing on nothing: 1, the object, [], null and "x" make five
    // borrows.
    EXPECT_EQ(borrowsOf(API::BorrowRecordRequest::decode(bodies[2])).size(), 5u);
}
