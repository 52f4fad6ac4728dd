// The position manager: lists made on first use and loaded for logged-in accounts only,
// replies and pushes applied for the account they belong to (current or not), margin
// changes, delivered contracts, and waiting until an account's positions are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionManager.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "model/AccountSettingsManager.h"
#include "model/FuturesAccountList.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

class PositionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        listContracts();
        changes = Account2FuturesPositionList::getInstance()->replaced.subscribe(
            [this](Util::Map<std::string, std::shared_ptr<FuturesPositionList>>*, const std::string& key) {
                mapChanges.push_back(key);
            });
    }

    FuturesPositionManager& manager() { return *FuturesPositionManager::getInstance(); }

    // A holding reply of one contract: long and short amounts.
    static std::shared_ptr<FuturesPositionList> reply(const char* contractId, int longs, int shorts, double lever = 20,
                                                      double realised = 0) {
        auto doc = json(std::string(R"([{"contractId":)") + contractId + R"(,"symbol":)" +
                        (std::string(contractId).substr(8, 1) == "1" ? "1" : "0") + R"(,"lever_rate":)" +
                        std::to_string(lever) + R"(,"unit_amount":100,"buy_amount":)" + std::to_string(longs) +
                        R"(,"buy_available_amount":)" + std::to_string(longs) +
                        R"(,"buy_price_avg":500,"buy_price_cost":500,"buy_bond":0.5,"buy_profit_real":)" +
                        std::to_string(realised) + R"(,"sell_amount":)" + std::to_string(shorts) +
                        R"(,"sell_available_amount":)" + std::to_string(shorts) +
                        R"(,"sell_price_avg":500,"sell_price_cost":500,"sell_bond":0.5}])");
        return FuturesPositionList::decodeRest(&doc, std::string(contractId).substr(8, 1) == "1" ? "LTC" : "BTC");
    }

    static std::shared_ptr<FuturesPositionList> push(const char* contractId, const char* side, int amount, bool btc,
                                                     int bondType, double realized = 0) {
        auto doc = json(std::string(R"({"positions":[{"contract_id":")") + contractId +
                        R"(","position_id":"1","lever_rate":"20","contractposition":")" + side +
                        R"(","contractavgprice":"500","contractcostprice":"500","contracteveningup":")" +
                        std::to_string(amount) + R"(","holdAmount":")" + std::to_string(amount) +
                        R"(","margin":"0.3","fixmargin":"0.3","realized":")" + std::to_string(realized) + R"("}]})");
        return FuturesPositionList::decodePush(doc, btc, bondType);
    }

    std::vector<std::string> mapChanges;
    OS::Subscription changes;
};

}  // namespace

TEST_F(PositionManagerTest, AListIsMadeOnFirstUseAndLoadedOnlyForLoggedInAccounts) {
    HeldLoads loads;
    auto a = login("com", "positions-first");
    const std::string key = futuresAccountKey(a, "BTC");
    EXPECT_FALSE(Account2FuturesPositionList::getInstance()->containsKey(key));
    // Asking whether it holds anything makes the list, starts its load, and answers from
    // the empty list.
    EXPECT_FALSE(manager().hasPositions("BTC", a));
    EXPECT_TRUE(Account2FuturesPositionList::getInstance()->containsKey(key));
    ASSERT_EQ(loads.made.size(), 1u);
    EXPECT_EQ(loads.made[0]->coin, "BTC");
    EXPECT_EQ(loads.running(), 1);
    // While it runs, a second request of the same list starts nothing; the LTC list loads
    // beside it.
    manager().requestPositions("BTC", a);
    manager().requestPositions("LTC", a);
    EXPECT_EQ(loads.running(), 2);
    EXPECT_FALSE(manager().arePositionsKnown("BTC", a));
    loads.made[0]->end();
    EXPECT_TRUE(manager().arePositionsKnown("BTC", a));

    // Logged out: the stored list is still answered, nothing is loaded.
    AccountManager::getInstance()->logout(a->getName());
    const size_t made = loads.made.size();
    auto list = manager().requestPositions("BTC", a);
    EXPECT_EQ(list, Account2FuturesPositionList::getInstance()->get(key));
    EXPECT_EQ(loads.made.size(), made);
}

TEST_F(PositionManagerTest, ARepliedListIsSettledForItsOwnAccount) {
    setLast("com.BTC0926", 700);
    // Two accounts in cross margin with their own lever rates; the current one is another.
    auto current = login("com", "current-one");
    auto other = login("com", "not-current");
    AccountManager::getInstance()->setCurrentAccount(current);
    FuturesAccountManager& accounts = *FuturesAccountManager::getInstance();
    accounts.requestFuturesAccount(current)->btc.leverRate = 10;
    accounts.requestFuturesAccount(other)->btc.leverRate = 20;

    manager().onPositionsLoaded("BTC", other, reply(kBtcWeek, 10, 0, /*lever*/ 15));
    auto list = manager().getPositions("BTC", other);
    ASSERT_EQ(list->size(), 1);
    const auto& p = list->get(0);
    // Cross margin: the account's lever rate of BTC, and 10 * 100 / 700 / 20 held.
    EXPECT_DOUBLE_EQ(p->leverRate, 20);
    EXPECT_NEAR(p->bond, 10 * 100.0 / 700 / 20, 1e-12);
    EXPECT_EQ(p->bondText, L"0.0715");
    EXPECT_EQ(p->positionKey, std::string(kBtcWeek) + "201");
    EXPECT_EQ(mapChanges.back(), futuresAccountKey(other, "BTC"));
    EXPECT_TRUE(manager().hasPositions("BTC", other));

    // The example of the exchange's rules: 10 contracts of 100 at 700 and lever 10.
    manager().onPositionsLoaded("BTC", current, reply(kBtcWeek, 10, 0));
    EXPECT_NEAR(manager().getPositions("BTC", current)->get(0)->bond, 0.142857142857, 1e-12);
    EXPECT_EQ(manager().getPositions("BTC", current)->get(0)->bondText, L"0.1429");

    // In fixed margin a position keeps its own lever rate and margin.
    AccountSettingsManager::getInstance()->setFuturesMarginMode(2, other->getName());
    manager().onPositionsLoaded("BTC", other, reply(kBtcWeek, 10, 0, 15));
    EXPECT_DOUBLE_EQ(manager().getPositions("BTC", other)->get(0)->leverRate, 15);
    EXPECT_DOUBLE_EQ(manager().getPositions("BTC", other)->get(0)->bond, 0.5);
    AccountSettingsManager::getInstance()->setFuturesMarginMode(1, other->getName());

    // Without a price the margin stays as the exchange sent it.
    setLast("com.BTC0926", 0);
    manager().onPositionsLoaded("BTC", current, reply(kBtcWeek, 10, 0));
    EXPECT_DOUBLE_EQ(manager().getPositions("BTC", current)->get(0)->bond, 0.5);
    AccountManager::getInstance()->clearCurrentAccount();
}

TEST_F(PositionManagerTest, PushesReachTheListOfTheirAccountWhetherCurrentOrNot) {
    setLast("com.BTC0926", 500);
    auto current = login("com", "push-current");
    auto other = login("com", "push-other");
    AccountManager::getInstance()->setCurrentAccount(current);
    FuturesAccountManager::getInstance()->requestFuturesAccount(other)->btc.leverRate = 20;
    manager().onPositionsLoaded("BTC", other, reply(kBtcWeek, 2, 0, 20, 0.1));
    manager().onPositionPushed(reply(kBtcNext, 1, 0, 20), other->getName(), true);
    mapChanges.clear();

    // A cross push of A's long side for the other account: merged there, with its lever.
    manager().onPositionPushed(push(kBtcWeek, "1", 6, true, 1, 0.25), other->getName(), true);
    auto list = manager().getPositions("BTC", other);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->get(0)->contractId, kBtcWeek);
    EXPECT_EQ(list->get(0)->amount, 6);
    EXPECT_DOUBLE_EQ(list->get(0)->leverRate, 20);
    EXPECT_NEAR(list->get(0)->bond, 6 * 100.0 / 500 / 20, 1e-12);
    EXPECT_EQ(list->get(0)->positionKey, std::string(kBtcWeek) + "201");
    EXPECT_DOUBLE_EQ(list->realisedByContract.at(kBtcWeek), 0.25);
    EXPECT_EQ(mapChanges, (std::vector<std::string>{futuresAccountKey(other, "BTC")}));
    EXPECT_EQ(manager().getPositions("BTC", current)->size(), 0);

    // A push that empties the contract: its positions go, its realised entry is the sum.
    manager().onPositionPushed(push(kBtcWeek, "1", 0, true, 1, 0.5), other->getName(), true);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->get(0)->contractId, kBtcNext);
    EXPECT_DOUBLE_EQ(list->realisedByContract.at(kBtcWeek), 0.5);

    // A push for a list never made, or for an account not in the list, changes nothing.
    mapChanges.clear();
    manager().onPositionPushed(push(kLtcWeek, "1", 3, false, 1), other->getName(), false);
    EXPECT_FALSE(Account2FuturesPositionList::getInstance()->containsKey(futuresAccountKey(other, "LTC")));
    manager().onPositionPushed(push(kBtcWeek, "1", 3, true, 1), "com.nobody", true);
    EXPECT_TRUE(mapChanges.empty());
    EXPECT_EQ(list->size(), 1);
    AccountManager::getInstance()->clearCurrentAccount();
}

TEST_F(PositionManagerTest, AChangedMarginMovesTheBondAndTheLiquidationPrice) {
    HeldLoads loads;
    auto a = login("com", "bond-change");
    AccountSettingsManager::getInstance()->setFuturesMarginMode(2, a->getName());
    manager().onPositionsLoaded("BTC", a, reply(kBtcWeek, 10, 0, 10));
    auto list = manager().getPositions("BTC", a);
    const auto p = list->get(0);
    const double before = p->computeLiquidationPrice(POSITION_LONG, 0);
    std::vector<int> replaced;
    auto sub = list->replaced.subscribe([&](Util::List<std::shared_ptr<FuturesPosition>>*, const int& i) {
        replaced.push_back(i);
    });
    manager().onChangeBondPushed(a, "BTC", p->positionKey, -0.25);
    EXPECT_DOUBLE_EQ(p->bond, 0.25);
    EXPECT_EQ(p->bondText, L"0.2500");
    EXPECT_GT(p->flatPrice, before);  // less margin: a long is liquidated sooner
    EXPECT_NEAR(p->flatPrice, p->computeLiquidationPrice(POSITION_LONG, 0), 1e-9);
    EXPECT_EQ(replaced, (std::vector<int>{0}));
    // The change may already be in the answer taken just before: the positions are asked again.
    ASSERT_EQ(loads.made.size(), 1u);
    EXPECT_EQ(loads.made[0]->coin, "BTC");
    // A key no position has changes nothing.
    manager().onChangeBondPushed(a, "BTC", "nope", 1);
    EXPECT_EQ(replaced.size(), 1u);
    EXPECT_EQ(loads.made.size(), 1u);
    EXPECT_EQ(manager().findPosition("BTC", p->positionKey, a), p);
    EXPECT_EQ(manager().findPosition("BTC", "nope", a), nullptr);
}

TEST_F(PositionManagerTest, ADeliveredContractLeavesEveryAccountsLists) {
    auto a = login("com", "delivered-a");
    auto b = login("com", "delivered-b");
    manager().onPositionsLoaded("BTC", a, reply(kBtcWeek, 1, 1));
    manager().onPositionsLoaded("BTC", b, reply(kBtcWeek, 2, 0));
    auto next = reply(kBtcNext, 3, 0);
    manager().onPositionPushed(next, b->getName(), true);
    ASSERT_EQ(manager().getPositions("BTC", b)->size(), 2);
    std::vector<int> removed;
    auto sub = manager().getPositions("BTC", a)->removed.subscribe(
        [&](Util::List<std::shared_ptr<FuturesPosition>>*, const int& i) { removed.push_back(i); });
    // The this-week contract is delivered: the pushed contract list no longer names it.
    CoinList::getInstance()->updateBtcFuturesContracts(contractList({{kBtcNext, "this_week"}, {kBtcQuarter, "quarter"}}));
    EXPECT_EQ(manager().getPositions("BTC", a)->size(), 0);
    EXPECT_EQ(removed.size(), 2u);
    ASSERT_EQ(manager().getPositions("BTC", b)->size(), 1);
    EXPECT_EQ(manager().getPositions("BTC", b)->get(0)->contractId, kBtcNext);
    listContracts();
}

TEST_F(PositionManagerTest, SumsForTheValuation) {
    setLast("com.BTC0926", 400);
    setLast("com.BTC1003", 0);
    auto a = login("com", "sums");
    AccountSettingsManager::getInstance()->setFuturesMarginMode(2, a->getName());
    manager().onPositionsLoaded("BTC", a, reply(kBtcWeek, 10, 4, 10, 0.123456));
    // 10 long and 4 short at 500: x/500 - x/400 for the long, the opposite for the short.
    const double longProfit = 1000.0 / 500 - 1000.0 / 400, shortProfit = 400.0 / 400 - 400.0 / 500;
    EXPECT_NEAR(manager().getContractUnrealisedProfit("BTC", kBtcWeek, a), longProfit + shortProfit, 1e-12);
    EXPECT_NEAR(manager().getUnrealisedProfit("BTC", a), longProfit + shortProfit, 1e-12);
    const auto s = manager().summarizePositions("BTC", a);
    EXPECT_DOUBLE_EQ(s.longContracts, 10);
    EXPECT_DOUBLE_EQ(s.shortContracts, 4);
    EXPECT_NEAR(s.netPerPrice, 10.0 / 500 - 4.0 / 500, 1e-15);
    EXPECT_DOUBLE_EQ(manager().getRealisedProfit("BTC", a), 0.1234);
    // A contract held without a price: the sum is not known.
    manager().onPositionPushed(push(kBtcNext, "1", 1, true, 2), a->getName(), true);
    EXPECT_FALSE(isKnown(manager().getUnrealisedProfit("BTC", a)));
    EXPECT_NEAR(manager().getContractUnrealisedProfit("BTC", kBtcWeek, a), longProfit + shortProfit, 1e-12);
}

TEST_F(PositionManagerTest, ActionsWaitUntilThePositionsAreKnown) {
    HeldLoads loads;
    auto a = login("com", "waiting");
    int calledBtc = 0, calledLtc = 0;
    manager().whenPositionsKnown("BTC", a, [&] { ++calledBtc; });
    manager().whenPositionsKnown("LTC", a, [&] { ++calledLtc; });
    manager().whenPositionsKnown("BTC", a, [&] { ++calledBtc; });
    EXPECT_EQ(calledBtc, 0);
    EXPECT_EQ(loads.running(), 2);
    // A refused load ends the wait too (the exchange itself refuses what positions forbid).
    loads.made[1]->refuse();
    EXPECT_EQ(calledLtc, 1);
    EXPECT_EQ(calledBtc, 0);
    manager().onPositionsLoaded("BTC", a, reply(kBtcWeek, 1, 0));
    loads.made[0]->end();
    EXPECT_EQ(calledBtc, 2);
    EXPECT_TRUE(manager().hasPositions("BTC", a));
    // Known now: at once, without another load.
    manager().whenPositionsKnown("BTC", a, [&] { ++calledBtc; });
    EXPECT_EQ(calledBtc, 3);
    EXPECT_EQ(loads.made.size(), 2u);

    // An account that is not logged in cannot load: the caller is not kept waiting, and the
    // positions do not count as known.
    auto out = std::make_shared<Account>("never-in", "com");
    int calledOut = 0;
    manager().whenPositionsKnown("BTC", out, [&] { ++calledOut; });
    EXPECT_EQ(calledOut, 1);
    EXPECT_FALSE(manager().arePositionsKnown("BTC", out));
}

TEST_F(PositionManagerTest, ARefusedLoadEmptiesTheList) {
    auto a = login("com", "cleared");
    manager().onPositionsLoaded("BTC", a, reply(kBtcWeek, 1, 1));
    auto list = manager().getPositions("BTC", a);
    int cleared = 0;
    auto sub = list->cleared.subscribe([&](Util::List<std::shared_ptr<FuturesPosition>>*) { ++cleared; });
    mapChanges.clear();
    manager().clearPositions("BTC", a);
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(mapChanges.empty());
    manager().clearPositions("BTC", a);
    EXPECT_EQ(cleared, 1);
}
