// The futures account manager: records made and loaded on request, pushes and setting
// changes, and the valuation that follows the prices for the current account.
#include <gtest/gtest.h>

#include <vector>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountSettingsManager.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

// Records the name of each futures account whose record is reported as replaced, so that tests can
// check both who was told and how often. The models are singletons and outlive a test, so TearDown
// has to undo what a test attached or selected.
class FuturesAccountManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        listContracts();
        FuturesAccountList& list = *FuturesAccountList::getInstance();
        changes = list.replaced.subscribe([this, &list](Util::List<std::shared_ptr<FuturesAccount>>*, const int& i) {
            changed.push_back(list.get(i)->getName());
        });
    }
    void TearDown() override {
        // Before anything revalues: a test's pending margin lives in the test's own scope.
        FuturesAccountManager::getInstance()->detachPendingBond();
        // The test body's locals are already destroyed here. Clearing the current account also
        // takes the manager off the tickers, so prices set by the next test revalue nothing left
        // from this one.
        AccountManager::getInstance()->clearCurrentAccount();
        FuturesAccountManager::getInstance()->detach();
        frame0().setCoinKey("cn.BTC");
    }

    static FuturesAccountManager& manager() { return *FuturesAccountManager::getInstance(); }
    static Frame& frame0() { return *FrameManager::getInstance()->getFrame("frame0"); }

    // Positions of a contract for an account in fixed margin (their own lever and margin).
    static void hold(const std::shared_ptr<Account>& a, const char* contractId, int longs, int shorts, double lever) {
        AccountSettingsManager::getInstance()->setFuturesMarginMode(2, a->getName());
        // The ninth character of the id tells the coins apart: 2014092603401 has a 0 there (BTC)
        // and 2014092612401 a 1 (LTC). The symbol, the unit amount of 100 or 10 and the coin name
        // below all follow from it.
        const bool btc = std::string(contractId).substr(8, 1) != "1";
        auto doc = json(std::string(R"([{"contractId":)") + contractId + R"(,"symbol":)" + (btc ? "0" : "1") +
                        R"(,"lever_rate":)" + std::to_string(lever) + R"(,"unit_amount":)" + (btc ? "100" : "10") +
                        R"(,"buy_amount":)" + std::to_string(longs) + R"(,"buy_price_avg":500,"buy_price_cost":500)" +
                        R"(,"sell_amount":)" + std::to_string(shorts) + R"(,"sell_price_avg":500,"sell_price_cost":500}])");
        auto list = FuturesPositionList::decodeRest(&doc, btc ? "BTC" : "LTC");
        FuturesPositionManager& positions = *FuturesPositionManager::getInstance();
        positions.getPositions(btc ? "BTC" : "LTC", a);
        positions.onPositionPushed(list, a->getName(), btc);
    }

    std::vector<std::string> changed;
    // Declared after the vector its listener writes to, so it is destroyed before that vector.
    OS::Subscription changes;
};

}  // namespace

TEST_F(FuturesAccountManagerTest, RecordsAreMadeOnRequestAndLoadedForLoggedInAccounts) {
    std::vector<std::string> loads;
    const FuturesAccountManager::TaskFactory userInfoTask =
        [&](const std::shared_ptr<Account>& a) -> std::shared_ptr<OS::Task> {
        loads.push_back(a->getName());
        // No task is handed back, so nothing runs. The test only counts the requests and later
        // delivers the answer itself through onUserInfoLoaded.
        return nullptr;
    };
    manager().attach(userInfoTask);
    auto a = login("com", "records");
    int added = 0;
    auto sub = FuturesAccountList::getInstance()->added.subscribe(
        [&](Util::List<std::shared_ptr<FuturesAccount>>*, const int&) { ++added; });
    auto record = manager().getFuturesAccount(a);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getName(), a->getName());
    EXPECT_EQ(record->btc.leverRate, 10);
    EXPECT_EQ(record->bondType, 0);
    EXPECT_EQ(added, 1);
    // Exactly one load so far, so neither attaching the factory nor the login asked for one;
    // making the record did.
    EXPECT_EQ(loads.size(), 1u);
    // Stored: no second record, no load.
    EXPECT_EQ(manager().getFuturesAccount(a), record);
    EXPECT_EQ(loads.size(), 1u);
    // Unlike getFuturesAccount, this asks for a load even when the record is already stored,
    // provided the account is logged in.
    EXPECT_EQ(manager().requestFuturesAccount(a), record);
    EXPECT_EQ(loads.size(), 2u);
    // The current account is refreshed only when there is one.
    manager().refreshCurrentAccount();
    EXPECT_EQ(loads.size(), 2u);
    AccountManager::getInstance()->setCurrentAccount(a);
    manager().refreshCurrentAccount();
    // One more than before, although the account was also made current in between: with its record
    // stored, that step alone loads nothing.
    EXPECT_EQ(loads.size(), 3u);
    // A logged-out account keeps its record and loads nothing.
    AccountManager::getInstance()->logout(a->getName());
    EXPECT_EQ(manager().requestFuturesAccount(a), record);
    EXPECT_EQ(loads.size(), 3u);

    // The load's answer goes into the stored record, which is never replaced.
    auto decoded = std::make_shared<FuturesAccount>("temp");
    decoded->btc.available = 4.5;
    decoded->ltc.leverRate = 20;
    changed.clear();
    // The decoded record is named "temp", so the target is found by the account passed along, not
    // by the record's name. Its figures are copied over, and holders of the old pointer see them.
    manager().onUserInfoLoaded(decoded, a);
    EXPECT_EQ(FuturesAccountList::getInstance()->get(a->getName()), record);
    EXPECT_DOUBLE_EQ(record->btc.available, 4.5);
    EXPECT_EQ(record->ltc.leverRate, 20);
    // Both coins changed, yet the list reports the record once.
    EXPECT_EQ(changed, (std::vector<std::string>{a->getName()}));
}

TEST_F(FuturesAccountManagerTest, SettersChangeAndTellOnlyWhatDiffers) {
    auto a = login("com", "setters");
    auto record = manager().getFuturesAccount(a);
    // Written straight into the record, which tells nobody. The setter call below then meets an
    // equal value and must stay silent.
    record->btc.leverRate = 20;
    changed.clear();
    manager().setLeverRate(0, 20, a);
    EXPECT_TRUE(changed.empty());
    // The first argument picks the coin, 0 for BTC and 1 for LTC. Each call changes a value and so
    // gives one notice, two in all.
    manager().setLeverRate(0, 10, a);
    manager().setLeverRate(1, 20, a);
    EXPECT_EQ(record->btc.leverRate, 10);
    EXPECT_EQ(record->ltc.leverRate, 20);
    EXPECT_EQ(changed.size(), 2u);

    auto& settings = *AccountSettingsManager::getInstance();
    int modeChanges = 0;
    auto sub = settings.marginModeChanged.subscribe([&](const std::string&) { ++modeChanges; });
    // The mode is kept twice, in the record and in the account's settings. One call must bring
    // both in line, with one notice from each side.
    manager().setBondType(2, a);
    EXPECT_EQ(record->bondType, 2);
    EXPECT_EQ(settings.getSettings(a->getName())->futuresMarginMode, 2);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(changed.size(), 3u);
    manager().setBondType(2, a);
    EXPECT_EQ(changed.size(), 3u);
    manager().setAutoConvert(1, a);
    EXPECT_EQ(record->isAutoConvert, 1);
    EXPECT_EQ(settings.getSettings(a->getName())->futuresAutoMargin, 1);
    manager().setAutoConvert(1, a);
    // Counted from the clear above: two lever changes, one margin mode and one auto convert make
    // 4. The repeated calls add nothing.
    EXPECT_EQ(changed.size(), 4u);

    // An account without a record: the lever push waits for the next load, the settings
    // follow the pushes.
    auto b = login("com", "setters-no-record");
    manager().setLeverRate(0, 20, b);
    manager().setBondType(2, b);
    EXPECT_EQ(settings.getSettings(b->getName())->futuresMarginMode, 2);
    // A push must not create the record, since making it is what starts the load in
    // getFuturesAccount.
    EXPECT_FALSE(FuturesAccountList::getInstance()->contains(b->getName()));
    EXPECT_EQ(changed.size(), 4u);
}

TEST_F(FuturesAccountManagerTest, TheTickerListenerIsAttachedOnlyWhileAnAccountIsCurrent) {
    auto a = login("com", "listener");
    // Cleared after the login, so the first check starts without a current account whatever the
    // login did.
    AccountManager::getInstance()->clearCurrentAccount();
    EXPECT_FALSE(manager().followsTickers());
    AccountManager::getInstance()->setCurrentAccount(a);
    EXPECT_TRUE(manager().followsTickers());
    auto b = login("com", "listener-b");
    // Going straight from one account to another must leave the manager listening, without a clear
    // in between.
    AccountManager::getInstance()->setCurrentAccount(b);
    EXPECT_TRUE(manager().followsTickers());
    AccountManager::getInstance()->clearCurrentAccount();
    EXPECT_FALSE(manager().followsTickers());
}

TEST_F(FuturesAccountManagerTest, TickersOfTheFramesCurrencyRevalueTheCurrentAccount) {
    setLast("com.BTC0926", 500);
    setLast("com.BTC1003", 500);
    setLast("com.LTC0926", 5);
    auto a = login("com", "revalued");
    AccountManager::getInstance()->setCurrentAccount(a);
    auto record = manager().getFuturesAccount(a);
    record->btc.cross.accountRights = 2;
    // The row carries the same contract id as the position held below; that is how the contract's
    // unrealised profit finds its way into the row.
    record->btc.fixed.contracts = {FixedContractRow{0, 0, 0.5, kBtcWeek, 0, 0, 0}};
    hold(a, kBtcWeek, 10, 0, 10);
    hold(a, kLtcWeek, 0, 4, 20);
    // Only BTC has margin in pending orders. The 0.05 must show up in the BTC figure below and
    // leave the LTC one untouched.
    const FuturesAccountManager::PendingBondSource pendingBond = [](const std::string& coin,
                                                                    const std::shared_ptr<Account>&) {
        return coin == "BTC" ? 0.05 : 0.0;
    };
    manager().attachPendingBond(pendingBond);

    // A spot frame: no ticker revalues anything.
    frame0().setCoinKey("com.BTC");
    changed.clear();
    // The price is stored in the ticker list although nothing is revalued, so the profit stays at
    // 0 until a ticker of the frame's currency comes.
    setLast("com.BTC0926", 400);
    setLast("com.BTC", 400);
    EXPECT_TRUE(changed.empty());
    EXPECT_DOUBLE_EQ(record->btc.cross.profitUnreal, 0);

    // A BTC contract in the frame: an LTC ticker changes nothing, a BTC one revalues both
    // coins.
    frame0().setCoinKey("com.BTC0926");
    setLast("com.LTC0926", 4);
    EXPECT_TRUE(changed.empty());
    // The price was 400 already; the replaced ticker, not a difference in price, sets off the
    // revaluation. It also picks up the LTC price of 4 that was passed over a moment ago.
    setLast("com.BTC0926", 400);
    EXPECT_EQ(changed, (std::vector<std::string>{a->getName()}));
    // 10 long at 500, now 400: 1000/500 - 1000/400 = -0.5.
    EXPECT_NEAR(record->btc.cross.profitUnreal, -0.5, 1e-12);
    EXPECT_NEAR(record->btc.fixed.contracts[0].unprofit, -0.5, 1e-12);
    // The account rights of 2 set above, less the loss of 0.5.
    EXPECT_NEAR(record->getRights(true, true), 1.5, 1e-12);
    // Held: 10 * 100 / (10 * 400) = 0.25, and 0.05 for pending orders.
    EXPECT_NEAR(record->btc.cross.keepDeposit, 0.3, 1e-12);
    // LTC too: 4 short at 500, now 4: 40/4 - 40/500; held 4 * 10 / (20 * 4).
    EXPECT_NEAR(record->ltc.cross.profitUnreal, 10 - 0.08, 1e-12);
    // 40 / 80 = 0.5, with nothing added, as the pending source returns 0 for LTC.
    EXPECT_NEAR(record->ltc.cross.keepDeposit, 0.5, 1e-12);

    // A contract held without a price: its figures are not known, and the texts say so.
    setLast("com.BTC0926", 0);
    EXPECT_FALSE(isKnown(record->btc.cross.keepDeposit));
    // The rights include the unrealised profit, so one contract without a price makes them unknown
    // as well, and the risk rate text ends as "--" instead of a wrong number.
    EXPECT_FALSE(isKnown(record->getRights(true, true)));
    EXPECT_EQ(figureText(record->getRiskRateValue(record->btc.cross.keepDeposit, true), 2), L"--");
}

TEST_F(FuturesAccountManagerTest, ALeverRateOf0HoldsNoMarginAndNoPositionsNoLiquidationPrice) {
    setLast("com.BTC1003", 500);
    auto a = login("com", "lever-zero");
    manager().getFuturesAccount(a)->btc.cross.balance = 1;
    // Without positions there is nothing to liquidate: the answer is 0 even though the account has
    // a balance.
    EXPECT_DOUBLE_EQ(manager().getEstimatedLiquidationPrice("BTC", a), 0);
    hold(a, kBtcNext, 3, 0, 0);
    // The margin formula divides by the lever: 3 * 100 / (0 * 500) has no finite value, so a lever
    // of 0 gives 0. The recomputed sum is also written to the record.
    EXPECT_DOUBLE_EQ(manager().getContractMargin("com.BTC1003", kBtcNext, "BTC", a), 0);
    EXPECT_DOUBLE_EQ(manager().recomputeKeepDeposit("BTC", a), 0);
    EXPECT_DOUBLE_EQ(manager().getFuturesAccount(a)->btc.cross.keepDeposit, 0);
    // 3 long at 500 with lever 10 from the account: m = 3 + 0.1 * 3 / 10, o = 1/100 + 3/500.
    EXPECT_NEAR(manager().getEstimatedLiquidationPrice("BTC", a), 3.03 / (0.01 + 0.006), 1e-9);
}

TEST_F(FuturesAccountManagerTest, FreeMarginFollowsTheAccountsOwnMarginMode) {
    auto a = login("com", "free-own-mode");
    auto b = login("com", "free-current");
    AccountManager::getInstance()->setCurrentAccount(b);
    // The current account gets the other mode on purpose: if its mode were used for the first
    // account, the first check would give 2 instead of 0.5.
    AccountSettingsManager::getInstance()->setFuturesMarginMode(1, b->getName());
    auto record = manager().getFuturesAccount(a);
    record->btc.cross.accountRights = 3;
    record->btc.cross.keepDeposit = 1;
    record->btc.fixed.contracts = {FixedContractRow{0, 0.5, 0, "x", 0, 0, 0}};
    AccountSettingsManager::getInstance()->setFuturesMarginMode(2, a->getName());
    // In mode 2 the 0.5 comes from the fixed margin row, although that row belongs to another
    // contract than the one asked for.
    EXPECT_DOUBLE_EQ(manager().getFreeMargin("BTC", "y", a), 0.5);
    AccountSettingsManager::getInstance()->setFuturesMarginMode(1, a->getName());
    // In mode 1 the rows play no part: rights of 3 less the held 1 leave 2.
    EXPECT_DOUBLE_EQ(manager().getFreeMargin("BTC", "y", a), 2);
}
