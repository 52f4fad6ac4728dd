// The delivery timer and the deals of one order through the loopback exchange: the
// countdown on the loop's clock, the time left on the exchange's, one fetch per contract at a
// time, a contract delivered while its answer is on the way, refusals; the deals handed on,
// session expiry.

#include <gtest/gtest.h>

#include "futures/FuturesErrorTable.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "platform/win32/MessageLoopClock.h"
#include "tasks/DeliveryTimerTask.h"
#include "tasks/FuturesEntrustDetailTask.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;

namespace {

NData::FuturesCoinSymbol contracts(std::initializer_list<std::pair<const char*, const char*>> items) {
    NData::FuturesCoinSymbol list;
    for (const auto& it : items) {
        NData::FuturesCoinSymbolItem item;
        EXPECT_TRUE(item.assign(it.first, it.second));
        list.add(item);
    }
    return list;
}

class DeliveryTimerTaskTest : public FuturesTaskFixture {
protected:
    void TearDown() override {
        NData::CoinList::getInstance()->deliveryTimerStarter = nullptr;
        FuturesTaskFixture::TearDown();
    }
    static NData::CoinList& coins() { return *NData::CoinList::getInstance(); }
    static std::string countdown(const std::string& key) {
        int64_t d = 0, h = 0, m = 0, s = 0;
        if (!coins().get(key)->getDeliveryCountdown(d, h, m, s)) return "none";
        return std::to_string(d) + "d" + std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(s) + "s";
    }
};

TEST_F(DeliveryTimerTaskTest, TheCountdownRunsFromTheAnswerOnTheLoopsClock) {
    coins().updateBtcFuturesContracts(contracts({{"20140926034", "this_week"}, {"20141003034", "next_week"}}));
    ASSERT_TRUE(coins().contains("com.BTC0926"));
    EXPECT_EQ(countdown("com.BTC0926"), "none");

    // One day, one hour, one minute, one second and 500 ms.
    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":true,"timer":90061500}})");
    EXPECT_TRUE(DeliveryTimerTask::start("com.BTC0926"));
    EXPECT_FALSE(DeliveryTimerTask::start("com.BTC0926"));  // its fetch is on the way
    EXPECT_FALSE(DeliveryTimerTask::start("com.NOPE"));
    waitIdle();
    auto sent = received("future/api/deliveryTimer.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].query, "isClient=5&contractId=20140926034");
    EXPECT_TRUE(sent[0].cookie.empty());  // public: no session goes out
    EXPECT_EQ(countdown("com.BTC0926"), "1d1h1m1s");

    // Another contract's fetch runs beside one that is on the way.
    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":true,"timer":259200000},"times":2})");
    EXPECT_TRUE(DeliveryTimerTask::start("com.BTC1003"));
    EXPECT_TRUE(DeliveryTimerTask::start("com.BTC0926"));
    waitIdle();
    EXPECT_EQ(received("future/api/deliveryTimer.do").size(), 3u);
    EXPECT_EQ(countdown("com.BTC1003"), "3d0h0m0s");

    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":true,"timer":90061500}})");
    EXPECT_TRUE(DeliveryTimerTask::start("com.BTC0926"));
    waitIdle();
    EXPECT_EQ(countdown("com.BTC0926"), "1d1h1m1s");
    Platform::TestLoop::advance(1000);
    EXPECT_EQ(countdown("com.BTC0926"), "1d1h1m0s");

    // A refusal leaves the countdown as it was and says why.
    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":false,"errorCode":20011}})");
    auto refused = std::make_shared<DeliveryTimerTask>("com.BTC0926");
    run(refused);
    EXPECT_EQ(refused->getState(), OS::TASK_FAILED);
    EXPECT_EQ(refused->getErrorText(), NData::futuresErrorMessage(20011));
    EXPECT_EQ(countdown("com.BTC0926"), "1d1h1m0s");
}

TEST_F(DeliveryTimerTaskTest, EveryNewContractAsksAndADeliveredOneIsNotWritten) {
    futures.attachDeliveryTimers();
    const size_t before = received("future/api/deliveryTimer.do").size();
    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":true,"timer":259200000},"times":2})");
    coins().updateLtcFuturesContracts(contracts({{"20140926124", "this_week"}, {"20141226124", "quarter"}}));
    waitIdle();
    EXPECT_EQ(received("future/api/deliveryTimer.do").size(), before + 2);
    EXPECT_EQ(countdown("com.LTC1226"), "3d0h0m0s");

    // The quarter contract is delivered while its fetch is on the way.
    Testing::script("future/api/deliveryTimer.do", R"({"json":{"result":true,"timer":5000}})");
    auto task = std::make_shared<DeliveryTimerTask>("com.LTC1226");
    ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(task));
    coins().updateLtcFuturesContracts(contracts({{"20140926124", "this_week"}}));
    Testing::pumpUntil([&] { return task->getState() != OS::TASK_RUNNING; });
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(coins().contains("com.LTC1226"));
    EXPECT_EQ(countdown("com.LTC0926"), "3d0h0m0s");
}

// The exchange answers the time from its own clock to the contract's delivery (Fridays 16:00
// on its clock, 08:00 UTC), whatever the day and zone the test runs in: held 16 s before a
// delivery, this week's contract has 16 s to go, the others as many days more as they are
// weeks further. At the delivery the contract delivered is listed no more: its timer is
// refused (and its countdown left); next week's, this week's now, counts from then, under the
// id it was listed with.
TEST_F(DeliveryTimerTaskTest, TheTimerIsTheTimeLeftOnTheExchangesClock) {
    const int64_t delivery = 1797580800000;  // 2026-12-18 08:00 UTC, a Friday
    struct Release {
        ~Release() { Testing::SimEnvironment::sim().releaseMarket(); }
    } release;
    Testing::SimEnvironment::sim().holdMarketAt(delivery - 16000);
    coins().updateBtcFuturesContracts(contracts(
        {{"2026121803802", "this_week"}, {"2026122504203", "next_week"}, {"2027032604003", "quarter"}}));
    coins().updateLtcFuturesContracts(contracts({{"2026122504303", "next_week"}}));
    const int64_t day = 86400000;
    const struct {
        const char* key;
        int64_t timer;
        const char* countdown;
    } cases[] = {
        {"com.BTC1218", 16000, "0d0h0m16s"},
        {"com.BTC1225", 7 * day + 16000, "7d0h0m16s"},
        {"com.BTC0326", 98 * day + 16000, "98d0h0m16s"},
        {"com.LTC1225", 7 * day + 16000, "7d0h0m16s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto task = std::make_shared<DeliveryTimerTask>(c.key);
        run(task);
        ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        EXPECT_EQ(task->getTimer(), c.timer);
        EXPECT_EQ(countdown(c.key), c.countdown);
    }

    Testing::SimEnvironment::sim().holdMarketAt(delivery);
    auto delivered = std::make_shared<DeliveryTimerTask>("com.BTC1218");
    run(delivered);
    EXPECT_EQ(delivered->getState(), OS::TASK_FAILED);
    EXPECT_EQ(delivered->getErrorText(), NData::futuresErrorMessage(20028));
    EXPECT_EQ(countdown("com.BTC1218"), "0d0h0m16s");
    auto next = std::make_shared<DeliveryTimerTask>("com.BTC1225");
    run(next);
    EXPECT_EQ(next->getTimer(), 7 * day);
    EXPECT_EQ(countdown("com.BTC1225"), "7d0h0m0s");
}

class FuturesEntrustDetailTaskTest : public FuturesTaskFixture {
protected:
    void SetUp() override {
        FuturesTaskFixture::SetUp();
        // The deals go to the history manager's detail list, which the detail window shows.
        NData::FuturesOrderHistoryManager::getInstance()->getDetails()->clear();
    }
    // The amounts of the deals in the detail list.
    static std::vector<int> shown() {
        std::vector<int> amounts;
        const auto& deals = *NData::FuturesOrderHistoryManager::getInstance()->getDetails();
        for (int i = 0; i < deals.size(); ++i) amounts.push_back(deals.get(i)->amount);
        return amounts;
    }
    static API::FuturesOrderQuery query(const std::string& orderId) {
        API::FuturesOrderQuery q;
        q.orderId = orderId;
        q.contractId = "20140926034";
        return q;
    }
};

TEST_F(FuturesEntrustDetailTaskTest, TheDealsOfTheOrderAreHandedOnInReplyOrder) {
    auto account = login("com", "details");
    Testing::script("future/api/entrustDetail.do", R"({"json":{"result":true,"fCOList":[
        {"createDate":1411700000000,"price":401.5,"amount":3,"fee":0.0001,"unitAmount":100,"symbol":0},
        {"createDate":1411700001000,"price":402,"amount":7,"fee":0.0002,"unitAmount":100,"symbol":0}]}})");
    auto task = std::make_shared<FuturesEntrustDetailTask>(query("77"), account);
    EXPECT_TRUE(OS::TaskManager::getInstance()->addTask(task));
    // A second order's detail while the first loads is dropped.
    EXPECT_FALSE(OS::TaskManager::getInstance()->addTask(std::make_shared<FuturesEntrustDetailTask>(query("78"), account)));
    waitIdle();
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(shown(), (std::vector<int>{3, 7}));
    const auto sent = received("future/api/entrustDetail.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "isClient=5&orderId=77&contractId=20140926034&status=0&currentPage=1&pageSize=20");
}

TEST_F(FuturesEntrustDetailTaskTest, RefusalsSayWhyTheExpiredSessionLogsOut) {
    auto account = login("com", "details-refused");
    Testing::script("future/api/entrustDetail.do", R"({"json":{"result":false,"errorCode":20011}})");
    auto refused = std::make_shared<FuturesEntrustDetailTask>(query("77"), account);
    run(refused);
    EXPECT_EQ(refused->getState(), OS::TASK_FAILED);
    EXPECT_EQ(refused->getErrorText(), NData::futuresErrorMessage(20011));
    EXPECT_TRUE(account->isLoggedIn());
    waitIdle();

    Testing::script("future/api/entrustDetail.do", R"({"json":{"result":false,"errorCode":20000}})");
    auto expired = std::make_shared<FuturesEntrustDetailTask>(query("77"), account);
    run(expired);
    EXPECT_EQ(expired->getErrorText(), NData::futuresErrorMessage(20000));
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
    EXPECT_TRUE(shown().empty());
}

}  // namespace
