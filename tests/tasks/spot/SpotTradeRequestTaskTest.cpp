// Plain spot orders through the loopback exchange: the exact form on the wire, balances
// that the order changes, every refusal with its text, session expiry, transport failures,
// the duplicate rule, a cancel while the reply is on its way, and the trade password.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "rest/transport/TransportExceptions.h"
#include "tasks/SpotTradeRequestTask.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::TASK;
using TaskTest::TaskFixture;

namespace {

API::SpotTradeRequestParam order(const std::shared_ptr<NData::Account>& account, const char* type,
                                 const char* rate, const char* amount, const char* marketValue = "") {
    API::SpotTradeRequestParam p;
    p.account = account;
    p.symbol = account && account->getFirstNamePart() == "com" ? "btc_usd" : "btc_cny";
    p.type = type;
    p.tradePwd = "pa$$ word&中";
    p.rate = rate;
    p.amount = amount;
    p.marketValue = marketValue;
    return p;
}

class SpotTradeRequestTaskTest : public TaskFixture {};

TEST_F(SpotTradeRequestTaskTest, ALimitBuyGoesOutOnceAndFreezesTheMoney) {
    auto account = login("cn", "limit-buyer");
    // Far under any price the market reaches: the order rests at any hour.
    auto task = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "25.0000", "2.0000"));
    run(task);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_TRUE(task->getErrorText().empty());
    EXPECT_EQ(task->getErrorCode(), 0);
    ASSERT_TRUE(task->getResponse());
    EXPECT_GT(task->getResponse()->orderId, 0);

    const auto sent = received("api/trade_v2.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body,
              "isClient=5&symbol=btc%5Fcny&type=buy&isClient=5&tradePwd=pa%24%24%20word%26%E4%B8%AD"
              "&rate=25%2E0000&amount=2%2E0000");
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "cny"), 100000 - 50);
    EXPECT_DOUBLE_EQ(simBalance("100001", "frozen", "cny"), 50);
    // The task keeps no copy of the password once the form is built.
    EXPECT_TRUE(task->getParam().tradePwd.empty());
}

TEST_F(SpotTradeRequestTaskTest, MarketOrdersSendTheirOwnFieldsAndFillAtOnce) {
    auto account = login("com", "market-trader");
    // Market orders fill at the market's price now; fixed here so the balances are exact.
    Testing::SimEnvironment::sim().control("spot/price", R"({"site":"com","coin":"btc","price":400})");
    auto buy = std::make_shared<SpotTradeRequestTask>(order(account, "buy_market", "", "", "400.0000"));
    run(buy);
    EXPECT_EQ(buy->getState(), OS::TASK_SUCCEEDED);
    settle();
    auto sell = std::make_shared<SpotTradeRequestTask>(order(account, "sell_market", "", "", "0.5000"));
    run(sell);
    EXPECT_EQ(sell->getState(), OS::TASK_SUCCEEDED);

    const auto sent = received("api/trade_v2.do");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body,
              "isClient=5&symbol=btc%5Fusd&type=buy%5Fmarket&isClient=5&tradePwd=pa%24%24%20word%26%E4%B8%AD"
              "&rate=400%2E0000");
    EXPECT_EQ(sent[1].body,
              "isClient=5&symbol=btc%5Fusd&type=sell%5Fmarket&isClient=5&tradePwd=pa%24%24%20word%26%E4%B8%AD"
              "&amount=0%2E5000");
    // 400 USD bought 1 BTC at the sim's 400; half of it went back for 200 USD.
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "usd"), 20000 - 400 + 200);
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 10 + 1 - 0.5);
}

// The exchange's book of cn BTC now (the levels its depth pane streams) and the user's last
// order there.
struct SimBook {
    double bid = 0, ask = 0;
};
SimBook simBook() {
    rapidjson::Document d;
    d.Parse(Testing::SimEnvironment::sim().control("market/book", R"({"site":"cn","coin":"btc"})").c_str());
    return SimBook{d["bid"].GetDouble(), d["ask"].GetDouble()};
}
struct SimOrder {
    int status = 0;
    double amount = 0, dealAmount = 0, avgRate = 0;
};
SimOrder lastSimOrder() {
    rapidjson::Document d;
    d.Parse(Testing::SimEnvironment::sim().control("spot/state", R"({"userId":"100001"})").c_str());
    const rapidjson::Value& orders = d["orders"];
    const rapidjson::Value& o = orders[orders.Size() - 1];
    return SimOrder{o["status"].GetInt(), o["amount"].GetDouble(), o["dealAmount"].GetDouble(), o["avgRate"].GetDouble()};
}
std::string fourPlaces(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Orders meet the book as an exchange matches them: one that crosses it fills at once, level by
// level at the book's prices (not at its own limit), a buy gets back what it froze beyond them;
// one that does not rests with its funds frozen. The book moves a little between the look and
// the order: within a thousandth.
TEST_F(SpotTradeRequestTaskTest, OrdersThatCrossTheBookFillAtTheBooksPrices) {
    auto account = login("cn", "book-trader");
    SimBook book = simBook();
    auto sell = std::make_shared<SpotTradeRequestTask>(order(account, "sell", fourPlaces(book.bid * 0.9).c_str(), "0.5000"));
    run(sell);
    ASSERT_EQ(sell->getState(), OS::TASK_SUCCEEDED);
    SimOrder o = lastSimOrder();
    EXPECT_EQ(o.status, 2);
    EXPECT_DOUBLE_EQ(o.dealAmount, 0.5);
    EXPECT_NEAR(o.avgRate, book.bid, book.bid * 1e-3) << "sold at the bids, not at its limit";
    EXPECT_NEAR(simBalance("100001", "available", "cny"), 100000 + o.avgRate * 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 10 - 0.5);
    EXPECT_DOUBLE_EQ(simBalance("100001", "frozen", "btc"), 0);
    settle();

    book = simBook();
    const double cash = simBalance("100001", "available", "cny");
    auto buy = std::make_shared<SpotTradeRequestTask>(order(account, "buy", fourPlaces(book.ask * 1.1).c_str(), "0.5000"));
    run(buy);
    ASSERT_EQ(buy->getState(), OS::TASK_SUCCEEDED);
    o = lastSimOrder();
    EXPECT_EQ(o.status, 2);
    EXPECT_NEAR(o.avgRate, book.ask, book.ask * 1e-3) << "bought at the asks, not at its limit";
    EXPECT_NEAR(simBalance("100001", "available", "cny"), cash - o.avgRate * 0.5, 1e-4);
    EXPECT_NEAR(simBalance("100001", "frozen", "cny"), 0, 1e-6);
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 10);
    settle();

    auto resting = std::make_shared<SpotTradeRequestTask>(order(account, "buy", fourPlaces(book.bid * 0.5).c_str(), "0.1000"));
    run(resting);
    ASSERT_EQ(resting->getState(), OS::TASK_SUCCEEDED);
    o = lastSimOrder();
    EXPECT_EQ(o.status, 0);
    EXPECT_DOUBLE_EQ(o.dealAmount, 0);
    EXPECT_NEAR(simBalance("100001", "frozen", "cny"), std::stod(fourPlaces(book.bid * 0.5)) * 0.1, 1e-6);
}

TEST_F(SpotTradeRequestTaskTest, RefusalsFailWithTheTablesMessage) {
    struct Case {
        const char* name;
        const char* reply;
        int32_t code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"balance", R"({"result":false,"errorCode":10010})", 10010, L"余额不足"},
        {"price too far", R"({"result":false,"errorCode":10015})", 10015, L"下单价格与最新成交价偏差过大"},
        {"frozen account", R"({"result":false,"errorCode":10100})", 10100, L"账户被冻结"},
        {"password missing", R"({"result":false,"errorCode":10217})", 10217, L"请输入交易密码"},
        {"unknown code", R"({"result":false,"errorCode":12345})", 12345, L""},
        {"wrong password, 2 tries left", R"({"result":false,"errorNum":2})", 10218, L"密码错误,还可以输入2次"},
        {"wrong password, none left", R"({"result":false,"errorCode":10218,"errorNum":0})", 10218,
         L"资金密码错误五次,请2小时后再试!"},
        // A tries count beside another refusal does not turn it into a password message.
        {"balance with a tries count", R"({"result":false,"errorCode":10010,"errorNum":3})", 10010, L"余额不足"},
        // "result": false is a refusal whatever "resultCode" says.
        {"result false with resultCode 0", R"({"result":false,"resultCode":0,"errorCode":10008})", 10008,
         L"非法参数"},
        {"resultCode refusal", R"({"resultCode":10009,"errorCode":10009})", 10009, L"订单不存在"},
    };
    auto account = login("cn", "refused");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::script("api/trade_v2.do", std::string(R"({"json":)") + c.reply + "}");
        auto task = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorCode(), c.code);
        EXPECT_EQ(task->getErrorText(), c.text);
        ASSERT_TRUE(task->getException());
        EXPECT_EQ(task->getException()->getClassId(), OS::Exception::classId);
        settle();
    }
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 0);
}

TEST_F(SpotTradeRequestTaskTest, OnlyAnExplicitYesIsAnOrderPlaced) {
    auto account = login("cn", "accepted");
    for (const char* reply : {R"({"result":true,"order_id":123})", R"({"result":true,"errorNum":4})"}) {
        SCOPED_TRACE(reply);
        Testing::script("api/trade_v2.do", std::string(R"({"json":)") + reply + "}");
        auto task = std::make_shared<SpotTradeRequestTask>(order(account, "sell", "1", "1"));
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        EXPECT_TRUE(task->getErrorText().empty());
        settle();
    }
    // Answers that do not say how the order went: it may stand or not. The task says so, the
    // coin's open orders are reloaded, and the order is not sent again.
    for (const char* body : {"{}", "<html>maintenance</html>", "", "[]", "null", R"({"result":true)",
                             R"({"errorCode":10010})", R"({"resultCode":"406"})"}) {
        SCOPED_TRACE(body);
        const size_t sent = received("api/trade_v2.do").size(), loads = received("api/getOrderHistory.do").size();
        Testing::scriptBody("api/trade_v2.do", body);
        auto task = std::make_shared<SpotTradeRequestTask>(order(account, "sell", "1", "1"));
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), API::kOutcomeUnknownText);
        ASSERT_TRUE(task->getException());
        EXPECT_TRUE(task->getException()->isInstanceOf(API::JSONException::classId));
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
        EXPECT_EQ(received("api/trade_v2.do").size(), sent + 1);
        const auto reload = received("api/getOrderHistory.do");
        ASSERT_EQ(reload.size(), loads + 1);
        EXPECT_NE(reload.back().body.find("symbol=0&status=0"), std::string::npos) << reload.back().body;
    }
}

TEST_F(SpotTradeRequestTaskTest, AnExpiredSessionLogsTheAccountOut) {
    auto account = login("cn", "expired");
    refuse("api/trade_v2.do", R"({"code":10216})");
    auto task = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(task);
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_EQ(task->getErrorText(), L"账户登录超时,请重新登录!");
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);

    // The sim's own answer to a session it does not know is the same code.
    auto stranger = std::make_shared<NData::Account>("no-session", "cn");
    auto unknown = std::make_shared<SpotTradeRequestTask>(order(stranger, "buy", "1", "1"));
    settle();
    run(unknown);
    EXPECT_EQ(unknown->getErrorCode(), 10216);
}

TEST_F(SpotTradeRequestTaskTest, TransportFailuresKeepTheirException) {
    auto account = login("cn", "offline");
    // A connection that dies before the reply.
    Testing::script("api/trade_v2.do", R"({"close":true,"times":2})");
    auto dropped = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(dropped);
    EXPECT_EQ(dropped->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(dropped->getException());
    EXPECT_TRUE(dropped->getException()->isInstanceOf(API::ConnectionException::classId));
    EXPECT_EQ(dropped->getErrorCode(), 10219);
    // The connection may have carried the order before it broke.
    EXPECT_EQ(dropped->getErrorText(), API::kOutcomeUnknownText);
    settle();
    Testing::resetSim();

    Testing::script("api/trade_v2.do", R"({"status":500})");
    auto http = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(http);
    ASSERT_TRUE(http->getException());
    EXPECT_TRUE(http->getException()->isInstanceOf(API::HttpResponseException::classId));
    EXPECT_EQ(http->getErrorCode(), 0);
    EXPECT_EQ(http->getErrorText(), API::kOutcomeUnknownText);
    settle();

    Testing::script("api/trade_v2.do", R"({"body":"{\"result\":tru"})");
    auto garbled = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(garbled);
    ASSERT_TRUE(garbled->getException());
    EXPECT_TRUE(garbled->getException()->isInstanceOf(API::JSONException::classId));
    EXPECT_EQ(garbled->getErrorText(), API::kOutcomeUnknownText);
    settle();

    API::HttpsExchange::Settings quick = Testing::simSettings();
    quick.totalTimeoutMs = 300;
    API::HttpsExchange::setSettings(quick);
    Testing::script("api/trade_v2.do", R"({"delayMs":2000})");
    auto slow = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(slow);
    ASSERT_TRUE(slow->getException());
    EXPECT_TRUE(slow->getException()->isInstanceOf(API::SocketTimeoutException::classId));
    EXPECT_EQ(slow->getErrorCode(), 0);
    EXPECT_EQ(slow->getErrorText(), API::kOutcomeUnknownText);
    // Each failed order went out once: nothing was sent again.
    Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
    EXPECT_EQ(received("api/trade_v2.do").size(), 3u);
}

TEST_F(SpotTradeRequestTaskTest, ASecondOrderWhileOneIsInFlightIsNotStarted) {
    auto cn = login("cn", "impatient");
    auto com = login("com", "other-account");
    Testing::script("api/trade_v2.do", R"({"delayMs":200})");
    auto first = std::make_shared<SpotTradeRequestTask>(order(cn, "buy", "1", "1"));
    auto second = std::make_shared<SpotTradeRequestTask>(order(cn, "buy", "1", "1"));
    auto elsewhere = std::make_shared<SpotTradeRequestTask>(order(com, "buy", "1", "1"));
    auto* manager = OS::TaskManager::getInstance();
    ASSERT_TRUE(manager->addTask(first));
    // The caller learns that these did not start, so the window can say so.
    EXPECT_FALSE(manager->addTask(second));
    EXPECT_FALSE(manager->addTask(elsewhere));
    EXPECT_EQ(second->getState(), OS::TASK_CREATED);
    Testing::pumpUntil([&] { return ended(*first); });
    EXPECT_EQ(first->getState(), OS::TASK_SUCCEEDED);
    // Still held until the next loop turn: still a duplicate.
    EXPECT_FALSE(manager->addTask(second));
    settle();
    run(second);
    EXPECT_EQ(second->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(received("api/trade_v2.do").size(), 2u);
}

TEST_F(SpotTradeRequestTaskTest, ATaskWithoutAnAccountFailsAtOnceAndBlocksNothing) {
    auto empty = std::make_shared<SpotTradeRequestTask>(order(nullptr, "buy", "1", "1"));
    ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(empty));
    EXPECT_EQ(empty->getState(), OS::TASK_FAILED);
    settle();
    auto account = login("cn", "after-empty");
    auto next = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(next);
    EXPECT_EQ(next->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(received("api/trade_v2.do").size(), 1u);
}

TEST_F(SpotTradeRequestTaskTest, ACancelEndsAtOnceAndTheLateReplyIsIgnored) {
    auto account = login("cn", "canceller");
    // The first order's reply is held by the exchange until the test lets it go, so the
    // cancel surely lands while the order is on the wire, however slow the machine.
    Testing::script("api/trade_v2.do", R"({"hold":"late"})");
    Testing::script("api/trade_v2.do", R"({"delayMs":300})");
    auto cancelled = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    int ends = 0;
    OS::Subscription s = cancelled->stateChanged.subscribe([&ends](const OS::Task& t) {
        if (ended(t)) ++ends;
    });
    ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(cancelled));
    Testing::pumpUntil([&] { return received("api/trade_v2.do").size() == 1; });
    ASSERT_EQ(received("api/trade_v2.do").size(), 1u);
    cancelled->cancel();
    EXPECT_EQ(cancelled->getState(), OS::TASK_CANCELLED);
    EXPECT_EQ(ends, 1);
    settle();
    ASSERT_EQ(Testing::release("late"), 1);
    // A later order, answered 300 ms after the cancelled one's reply went out: that reply
    // has been handled (and ignored) by the time this one ends.
    auto later = std::make_shared<SpotTradeRequestTask>(order(account, "buy", "1", "1"));
    run(later);
    EXPECT_EQ(later->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(cancelled->getState(), OS::TASK_CANCELLED);
    EXPECT_EQ(ends, 1);
    // The order itself was sent once: the exchange on the wire is not aborted.
    EXPECT_EQ(received("api/trade_v2.do").size(), 2u);
}

TEST(SpotTradeErrorMessageTest, Table) {
    EXPECT_EQ(spotTradeErrorMessage(10000, 0), L"必选参数不能为空");
    EXPECT_EQ(spotTradeErrorMessage(10216, 0), L"账户登录超时,请重新登录!");
    EXPECT_EQ(spotTradeErrorMessage(10218, 1), L"密码错误,还可以输入1次");
    EXPECT_EQ(spotTradeErrorMessage(10218, 0), L"资金密码错误五次,请2小时后再试!");
    EXPECT_EQ(spotTradeErrorMessage(10219, 0), L"");
    EXPECT_EQ(spotTradeErrorMessage(0, 0), L"");
}

}  // namespace
