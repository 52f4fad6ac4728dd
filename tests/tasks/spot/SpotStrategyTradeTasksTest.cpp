// The ten strategy placement tasks through the loopback exchange: each kind's form on the
// wire, the strategy table's messages, session expiry, replies that are not a clear
// acceptance, transport failures, the duplicate rule per class, and a record of another site.

#include <gtest/gtest.h>

#include <functional>

#include "rest/transport/TransportExceptions.h"
#include "tasks/StrategyOrderWiring.h"
#include "tasks/SpotStrategyTradeTasks.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::TASK;
using TaskTest::TaskFixture;

namespace {

// Callers pick the type to match the task class: "1" goes with the buy tasks and "2" with the sell
// tasks, and nothing here checks the pair. The site decides where the order goes and is not among
// the form fields the tests expect.
API::SpotIcebergTradeParam iceberg(const char* type) {
    API::SpotIcebergTradeParam p;
    p.site = "cn";
    p.tradePwd = "secret";
    p.type = type;
    p.symbol = "0";
    p.depthRange = "0.1";
    p.tradeValue = "1000";
    p.singleAvg = "10";
    p.protePrice = "2600";
    return p;
}

// Uses symbol "1" where iceberg uses "0". The fields are set in the order the form is expected to
// carry them, which makes the body in the case table easy to compare.
API::SpotTWAPTradeParam twap(const char* type) {
    API::SpotTWAPTradeParam p;
    p.site = "cn";
    p.tradePwd = "secret";
    p.type = type;
    p.symbol = "1";
    p.priceRange = "1";
    p.tradeValue = "5";
    p.orderRatio = "50";
    p.singleMax = "20";
    p.protePrice = "25";
    p.orderInterval = "600";
    return p;
}

class SpotStrategyTradeTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        // The open-order lists load as at start-up: an unknown outcome reloads them.
        API::updateTradingRecordDecoders(&StrategyOrderWiring::putDecoders);
        // The test of unknown outcomes counts one reload of the open orders per failed order, and
        // that reload depends on this wiring.
        strategyOrders.attachManagers();
    }
    // Waits for every task the manager holds, not just the one a test started, so reloads that a
    // failed order sets off are finished too.
    static void waitIdle() {
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
    }

    StrategyOrderWiring strategyOrders;
};

TEST_F(SpotStrategyTradeTasksTest, EachKindSendsItsFieldsInOrder) {
    auto account = login("cn", "strategist");
    // The task is made by a function so that each one is built only when its turn comes in the
    // loop. The lambdas capture the records and the account by reference, so these must outlive
    // the table.
    struct Case {
        const char* path;
        std::function<std::shared_ptr<OS::Task>()> make;
        const char* body;
    };
    API::SpotOcoTradeParam oco;
    oco.site = "cn"; oco.tradePwd = "secret"; oco.type = "1"; oco.symbol = "0"; oco.openAmount = "500";
    oco.spTriggerPrice = "900"; oco.spPrice = "899"; oco.slTriggerPrice = "1100"; oco.slPrice = "1101";
    API::SpotTrailTradeParam trail;
    trail.site = "cn"; trail.tradePwd = "secret"; trail.type = "2"; trail.symbol = "1"; trail.tradeValue = "3";
    trail.range = "1.5"; trail.protePrice = "20";
    // With marketed "1" the amount and price are "0", and the expected body still carries both:
    // zero fields are sent, not left out.
    API::SpotTriggerTradeParam trigger;
    trigger.site = "cn"; trigger.tradePwd = "secret"; trigger.type = "1"; trigger.symbol = "0";
    trigger.marketed = "1"; trigger.amount = "0"; trigger.price = "0"; trigger.triggerPrice = "2400";
    // Each body is compared as a whole string, so order and escaping count as well: a depth range
    // of 0.1 must arrive as 0%2E1.
    const Case cases[] = {
        {"api/submitContinuousEntrust.do", [&] { return std::make_shared<SpotIcebergBuyTask>(iceberg("1"), account); },
         "isClient=5&tradePwd=secret&type=1&symbol=0&depthRange=0%2E1&tradeValue=1000&singleAvg=10&protePrice=2600"},
        {"api/strategy/submitOCOEntrust.do", [&] { return std::make_shared<SpotOcoBuyTask>(oco, account); },
         "isClient=5&tradePwd=secret&type=1&symbol=0&openAmount=500&spTriggerPrice=900&spPrice=899"
         "&slTriggerPrice=1100&slPrice=1101"},
        {"api/strategy/submitTraceEntrust.do", [&] { return std::make_shared<SpotTrailSellTask>(trail, account); },
         "isClient=5&tradePwd=secret&type=2&symbol=1&tradeValue=3&range=1%2E5&protePrice=20"},
        {"api/strategy/submitPlanEntrust.do", [&] { return std::make_shared<SpotTriggerBuyTask>(trigger, account); },
         "isClient=5&tradePwd=secret&type=1&symbol=0&marketed=1&amount=0&price=0&triggerPrice=2400"},
        {"api/submitInitiativeEntrust.do", [&] { return std::make_shared<SpotTWAPSellTask>(twap("2"), account); },
         "isClient=5&tradePwd=secret&type=2&symbol=1&priceRange=1&tradeValue=5&orderRatio=50&singleMax=20"
         "&protePrice=25&orderInterval=600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto task = c.make();
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        // Each case has its own path, so one request is the right count even though earlier cases
        // have already sent theirs.
        const auto sent = received(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].body, c.body);
        settle();
    }
}

TEST_F(SpotStrategyTradeTasksTest, RefusalsTakeTheStrategyTablesMessage) {
    struct Case {
        const char* name;
        const char* reply;
        const wchar_t* text;
    };
    // The codes come as JSON strings here. A code the table has no text for, such as 20004, must
    // still fail the task, with an empty message.
    const Case cases[] = {
        {"balance", R"({"errorCode":"-2"})", L"用户余额不足"},
        {"password", R"({"errorCode":"-14"})", L"交易密码错误"},
        {"depth range", R"({"errorCode":"20013"})", L"委托深度范围应在0-0.5%之间！"},
        {"order failed", R"({"errorCode":"90001"})", L"下单失败"},
        {"code without a message", R"({"errorCode":"20004"})", L""},
        // Never an acceptance: "result": false beside code 0.
        {"result false with code 0", R"({"result":false,"errorCode":"0"})", L""},
    };
    auto account = login("cn", "refused-strategy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the case's reply for the script: the balance case becomes
        // {"json":{"errorCode":"-2"}}.
        Testing::script("api/submitContinuousEntrust.do", std::string(R"({"json":)") + c.reply + "}");
        auto task = std::make_shared<SpotIcebergSellTask>(iceberg("2"), account);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), c.text);
        // All cases use the same class and account, so a finished task still held by the manager
        // would make the next one a duplicate.
        settle();
    }
    // A refused order is not an expired session: the account stays logged in after all of them.
    EXPECT_TRUE(account->isLoggedIn());

    // Code "0" alone is accepted, which shows that "result": false was what failed the last case
    // above.
    Testing::script("api/submitContinuousEntrust.do", R"({"json":{"errorCode":"0"}})");
    auto accepted = std::make_shared<SpotIcebergSellTask>(iceberg("2"), account);
    run(accepted);
    EXPECT_EQ(accepted->getState(), OS::TASK_SUCCEEDED);
}

TEST_F(SpotStrategyTradeTasksTest, AnswersWithoutAnOutcomeReloadTheOpenOrders) {
    auto account = login("cn", "strategy-unknown");
    // No code, a refusal without its code, no object at all, a connection that broke.
    for (const char* script : {R"({"json":{}})", R"({"json":{"result":false}})", R"({"body":"<html>busy</html>"})",
                               R"({"body":"{\"errorCode\":\"0"})", R"({"close":true})"}) {
        // The fourth script is cut off right after errorCode "0 and so begins like an acceptance;
        // it must count as unknown, not as success.
        SCOPED_TRACE(script);
        // Requests pile up over the loop, so each pass compares with the counts taken before its
        // own order.
        const size_t sent = received("api/submitContinuousEntrust.do").size();
        const size_t loads = received("api/showContinuousEntrust.do").size();
        Testing::script("api/submitContinuousEntrust.do", script);
        auto task = std::make_shared<SpotIcebergSellTask>(iceberg("2"), account);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), API::kOutcomeUnknownText);
        // The reload is a task of its own that can outlast the order, so it has to end before the
        // requests are counted.
        waitIdle();
        EXPECT_EQ(received("api/submitContinuousEntrust.do").size(), sent + 1);
        const auto reload = received("api/showContinuousEntrust.do");
        ASSERT_EQ(reload.size(), loads + 1);
        // The reload must ask for the coin of the order, which is symbol "0" in iceberg.
        EXPECT_NE(reload.back().body.find("symbol=0"), std::string::npos) << reload.back().body;
    }
}

TEST_F(SpotStrategyTradeTasksTest, SessionExpiryAndUnreadableCodes) {
    auto account = login("cn", "strategy-expired");
    // A code that is no number is neither a refusal nor an acceptance, so the order's outcome is
    // unknown.
    Testing::script("api/strategy/submitOCOEntrust.do", R"({"json":{"errorCode":"abc"}})");
    API::SpotOcoTradeParam oco;
    // The other fields stay empty because the scripted replies decide the result here.
    oco.site = "cn";
    auto garbled = std::make_shared<SpotOcoSellTask>(oco, account);
    run(garbled);
    EXPECT_EQ(garbled->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(garbled->getException());
    EXPECT_TRUE(garbled->getException()->isInstanceOf(API::JSONException::classId));
    EXPECT_EQ(garbled->getErrorText(), API::kOutcomeUnknownText);
    settle();

    refuse("api/strategy/submitOCOEntrust.do", R"({"code":10000})");
    auto expired = std::make_shared<SpotOcoSellTask>(oco, account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_EQ(expired->getErrorText(), L"cookie失效");
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
}

TEST_F(SpotStrategyTradeTasksTest, TransportFailureAndAnotherSitesRecord) {
    auto account = login("cn", "strategy-offline");
    API::SpotTrailTradeParam trail;
    trail.site = "cn";
    // Two connections are dropped, so a second attempt would fail as well.
    Testing::script("api/strategy/submitTraceEntrust.do", R"({"close":true,"times":2})");
    auto dropped = std::make_shared<SpotTrailSellTask>(trail, account);
    run(dropped);
    EXPECT_EQ(dropped->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(dropped->getException());
    EXPECT_TRUE(dropped->getException()->isInstanceOf(API::ConnectionException::classId));
    EXPECT_EQ(dropped->getErrorText(), API::kOutcomeUnknownText);
    settle();
    // Also clears the recorded requests; otherwise the dropped order would break the check for an
    // empty list at the end.
    Testing::resetSim();

    // The "cn" account's session is not sent to the "com" site.
    trail.site = "com";
    auto elsewhere = std::make_shared<SpotTrailBuyTask>(trail, account);
    // The task is accepted by the manager but fails inside this call, which is why its state is
    // checked without running the loop.
    ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(elsewhere));
    EXPECT_EQ(elsewhere->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(received("api/strategy/submitTraceEntrust.do").empty());
}

TEST_F(SpotStrategyTradeTasksTest, DuplicatesAreCountedPerClassAndAccount) {
    auto a = login("cn", "dup-a");
    auto b = login("cn", "dup-b", "100002");
    // The delay keeps the first order in flight while the others are added.
    Testing::script("api/submitInitiativeEntrust.do", R"({"delayMs":150})");
    auto* manager = OS::TaskManager::getInstance();
    auto first = std::make_shared<SpotTWAPBuyTask>(twap("1"), a);
    ASSERT_TRUE(manager->addTask(first));
    // Same class and same account as the order in flight: refused.
    EXPECT_FALSE(manager->addTask(std::make_shared<SpotTWAPBuyTask>(twap("1"), a)));
    auto sell = std::make_shared<SpotTWAPSellTask>(twap("2"), a);
    auto otherKind = std::make_shared<SpotIcebergBuyTask>(iceberg("1"), a);
    auto otherAccount = std::make_shared<SpotTWAPBuyTask>(twap("1"), b);
    // Each of these three differs from the first order in class or account, which is enough to
    // start.
    EXPECT_TRUE(manager->addTask(sell));
    EXPECT_TRUE(manager->addTask(otherKind));
    EXPECT_TRUE(manager->addTask(otherAccount));
    Testing::pumpUntil([&] { return ended(*first) && ended(*sell) && ended(*otherKind) && ended(*otherAccount); });
    // The first buy, the sell and the other account's buy make three; the iceberg order goes to
    // another path and the refused duplicate was never sent.
    EXPECT_EQ(received("api/submitInitiativeEntrust.do").size(), 3u);
    // The password is gone from every record once its form was built.
    EXPECT_TRUE(first->getParam().tradePwd.empty());
}

}  // namespace
