// The position load through the loopback exchange: both coins of an account load side by
// side and each keeps its own rows; refusals empty the list except the expired session,
// which keeps it and logs the account out; a lost answer keeps what was shown.

#include <gtest/gtest.h>

#include "model/Account2Maps.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;
using FuturesTaskTest::kBtcWeek;
using FuturesTaskTest::kLtcWeek;

namespace {

class FuturesPositionRequestTaskTest : public FuturesTaskFixture {};

TEST_F(FuturesPositionRequestTaskTest, BothCoinsLoadSideBySideEachWithItsOwnRows) {
    openPosition("100001", kBtcWeek, 0, 1, 10, 400);
    openPosition("100001", kBtcWeek, 0, 2, 3, 420);
    openPosition("100001", kLtcWeek, 1, 2, 5, 4);
    auto account = login("com", "holder");

    // Asked for at once, as the position window asks: neither load is dropped.
    auto btc = positions().requestPositions("BTC", account);
    auto ltc = positions().requestPositions("LTC", account);
    EXPECT_EQ(OS::TaskManager::getInstance()->getTasks().size(), 2);
    waitIdle();
    EXPECT_EQ(received("future/api/holding.do").size(), 2u);
    EXPECT_TRUE(positions().arePositionsKnown("BTC", account));
    EXPECT_TRUE(positions().arePositionsKnown("LTC", account));

    ASSERT_EQ(btc->size(), 2);
    EXPECT_EQ(btc->get(0)->direction, NData::POSITION_LONG);
    EXPECT_EQ(btc->get(0)->amount, 10);
    EXPECT_DOUBLE_EQ(btc->get(0)->priceAvg, 400);
    EXPECT_EQ(btc->get(0)->contractId, kBtcWeek);
    EXPECT_EQ(btc->get(1)->direction, NData::POSITION_SHORT);
    EXPECT_EQ(btc->get(1)->amount, 3);
    EXPECT_EQ(btc->get(1)->positionKey, std::string(kBtcWeek) + "102");
    ASSERT_EQ(ltc->size(), 1);
    EXPECT_EQ(ltc->get(0)->direction, NData::POSITION_SHORT);
    EXPECT_EQ(ltc->get(0)->amount, 5);
    EXPECT_TRUE(positions().hasPositions("BTC", account));
    EXPECT_TRUE(positions().hasPositions("LTC", account));

    // The same list object stays in the map: a reload changes its content only.
    openPosition("100001", kLtcWeek, 1, 1, 2, 4.5);
    EXPECT_EQ(loadPositions("LTC", account), ltc);
    EXPECT_EQ(ltc->size(), 2);
    EXPECT_EQ(NData::Account2FuturesPositionList::getInstance()->get(account->getName() + ".LTC"), ltc);
}

TEST_F(FuturesPositionRequestTaskTest, RefusalsEmptyTheListTheExpiredSessionKeepsIt) {
    openPosition("100001", kBtcWeek, 0, 1, 10, 400);
    auto account = login("com", "refused");
    auto btc = loadPositions("BTC", account);
    ASSERT_EQ(btc->size(), 1);

    // A lost answer: the positions are no less real, the list stays as shown.
    Testing::script("future/api/holding.do", R"({"status":502})");
    auto lost = std::make_shared<FuturesPositionRequestTask>("BTC", account);
    run(lost);
    ASSERT_EQ(lost->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(lost->getException());
    EXPECT_TRUE(lost->getException()->isInstanceOf(API::HttpResponseException::classId));
    EXPECT_EQ(btc->size(), 1);
    waitIdle();
    // An accepted answer without its rows is as good as none.
    Testing::script("future/api/holding.do", R"({"json":{"result":true}})");
    auto unreadable = std::make_shared<FuturesPositionRequestTask>("BTC", account);
    run(unreadable);
    EXPECT_EQ(unreadable->getState(), OS::TASK_FAILED);
    EXPECT_EQ(btc->size(), 1);
    waitIdle();

    // The expired session: the list is kept, the account logged out.
    Testing::script("future/api/holding.do", R"({"json":{"result":false,"errorCode":20000}})");
    auto expired = std::make_shared<FuturesPositionRequestTask>("BTC", account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_EQ(btc->size(), 1);
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
    waitIdle();

    // Any other refusal empties the list of that coin only.
    auto again = login("com", "refused");
    openPosition("100001", kLtcWeek, 1, 1, 1, 4);
    auto ltc = loadPositions("LTC", again);
    ASSERT_EQ(ltc->size(), 1);
    int cleared = 0;
    auto sub = btc->cleared.subscribe([&](Util::List<std::shared_ptr<NData::FuturesPosition>>*) { ++cleared; });
    Testing::script("future/api/holding.do", R"({"json":{"result":false,"errorCode":20011}})");
    auto refused = std::make_shared<FuturesPositionRequestTask>("BTC", again);
    run(refused);
    EXPECT_EQ(refused->getState(), OS::TASK_FAILED);
    EXPECT_EQ(btc->size(), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(ltc->size(), 1);
    EXPECT_TRUE(again->isLoggedIn());
}

TEST_F(FuturesPositionRequestTaskTest, OneLoadPerAccountAndCoin) {
    auto a = login("com", "dup-a");
    auto b = login("com", "dup-b", "100002");
    auto& tasks = *OS::TaskManager::getInstance();
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesPositionRequestTask>("BTC", a)));
    EXPECT_FALSE(tasks.addTask(std::make_shared<FuturesPositionRequestTask>("BTC", a)));
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesPositionRequestTask>("LTC", a)));
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesPositionRequestTask>("BTC", b)));
    waitIdle();
    EXPECT_EQ(received("future/api/holding.do").size(), 3u);
}

TEST_F(FuturesPositionRequestTaskTest, ALoggedOutAccountLoadsNothing) {
    auto account = login("com", "gone");
    NData::AccountManager::getInstance()->logout(account->getName());
    auto list = positions().requestPositions("BTC", account);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(OS::TaskManager::getInstance()->getTasks().isEmpty());
    // Nobody waits for a load that cannot run.
    bool told = false;
    positions().whenPositionsKnown("LTC", account, [&] { told = true; });
    EXPECT_TRUE(told);
}

}  // namespace
