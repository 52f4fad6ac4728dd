// The spot account: texts cut (not rounded) from the assets record, the revaluation at the
// tickers' last prices, and the manager that stores, reloads and revalues it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "model/Account2Maps.h"
#include "spot/SpotAccountManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

using Rate = SpotAccount::Rate;

API::AccountAssets assets(double cash, double btc, double btcBorrowed) {
    API::AccountAssets a;
    a.cash.tradeAvailable = cash;
    a.btc.tradeAvailable = btc;
    a.btc.tradeBorrowed = btcBorrowed;
    return a;
}

TEST(SpotAccountTest, TextsAreCutNotRounded) {
    SpotAccount s;
    EXPECT_EQ(s.btcAvailableText, L"0.0000");
    EXPECT_EQ(s.cashAvailableText, L"0.00");
    EXPECT_EQ(s.cashMaxText, L"0.0000");
    EXPECT_EQ(s.netText, L"0.00");

    API::AccountAssets a = assets(10.999, 0.123456789, 0);
    a.btc.futureMaxBalance = 2.99999;
    a.ltc.maxBalance = 7;
    a.cash.tradeFrozen = 1.005;
    a.total = 123.456;
    a.net = 99.999;
    s.copyFrom(a);
    EXPECT_EQ(s.btcAvailableText, L"0.1234");
    EXPECT_EQ(s.cashAvailableText, L"10.99");
    EXPECT_EQ(s.cashFrozenText, L"1.00");
    EXPECT_EQ(s.btcFutureMaxText, L"2.9999");
    EXPECT_EQ(s.ltcMaxText, L"7.0000");
    // Total and net come from the same load and show together.
    EXPECT_EQ(s.totalText, L"123.45");
    EXPECT_EQ(s.netText, L"99.99");
}

TEST(SpotAccountTest, RevaluesHoldingsAndDebtsAtTheirPrices) {
    SpotAccount s;
    s.copyFrom(assets(100, 1, 0.5));
    s.revalue(Rate::of(2000), Rate::of(30), Rate::unknown());
    EXPECT_DOUBLE_EQ(s.total, 2100);
    EXPECT_DOUBLE_EQ(s.net, 1100);
    EXPECT_EQ(s.totalText, L"2100.00");
    EXPECT_EQ(s.netText, L"1100.00");
    EXPECT_TRUE(s.valuationNote.empty());

    // Lent coins count as held, interest as owed.
    API::AccountAssets a = assets(0, 0, 0);
    a.ltc.lendLent = 2;
    a.ltc.lendInterest = 0.5;
    s.copyFrom(a);
    s.revalue(Rate::of(2000), Rate::of(30), Rate::unknown());
    EXPECT_DOUBLE_EQ(s.total, 60);
    EXPECT_DOUBLE_EQ(s.net, 45);
}

TEST(SpotAccountTest, EthWithoutAPriceIsLeftOutWithANote) {
    API::AccountAssets a = assets(100, 0, 0);
    a.eth.lendInterest = 0.25;  // the only ETH figure the exchange sends
    SpotAccount s;
    s.copyFrom(a);
    s.revalue(Rate::of(2000), Rate::of(30), Rate::unknown());
    // Never counted as 0.25 units of cash.
    EXPECT_DOUBLE_EQ(s.net, 100);
    EXPECT_EQ(s.valuationNote, L"ETH未计入估值");
    s.revalue(Rate::of(2000), Rate::of(30), Rate::of(400));
    EXPECT_DOUBLE_EQ(s.net, 0);
    EXPECT_TRUE(s.valuationNote.empty());
    // With no holdings and no debts there is nothing to leave out.
    SpotAccount empty;
    empty.revalue(Rate::unknown(), Rate::unknown(), Rate::unknown());
    EXPECT_TRUE(empty.valuationNote.empty());
}

// ---------------------------------------------------------------------------------------------

// A load that stays running, as an assets task waiting for its reply does. Same account,
// same class, while it runs: a duplicate.
class ProbeAssetsTask : public OS::Task {
    VELMOR_CLASS_ID(ProbeAssetsTask, OS::Task)
public:
    explicit ProbeAssetsTask(std::shared_ptr<Account> a) : account(std::move(a)) {}
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        if (getState() != OS::TASK_RUNNING) return false;
        auto o = std::dynamic_pointer_cast<ProbeAssetsTask>(other);
        return o && o->account == account;
    }
    void end() { finish(); }
    // The exchange's answer reaches the manager, then the load ends, as the assets task does.
    void answer(double btc) {
        auto response = std::make_shared<API::GetAssetsResponse>();
        response->assets.btc.tradeAvailable = btc;
        SpotAccountManager::getInstance()->onAssetsLoaded(response, account);
        finish();
    }
    void failNow() { fail(std::make_shared<OS::Exception>()); }
    std::shared_ptr<Account> account;

protected:
    void run() override {}
};
VELMOR_DEFINE_CLASS_ID(ProbeAssetsTask);

class SpotAccountManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = SpotAccountManager::getInstance();
        manager->attach(assetsTask);
        changes = Account2SpotAccount::getInstance()->replaced.subscribe(
            [this](Util::Map<std::string, std::shared_ptr<SpotAccount>>*, const std::string& key) {
                changedKeys.push_back(key);
            });
    }
    void TearDown() override {
        for (auto& t : tasks)
            if (t->getState() == OS::TASK_RUNNING) t->end();
        AccountManager::getInstance()->clearCurrentAccount();
        manager->detach();
        Platform::TestLoop::runUntilIdle();
    }

    const SpotAccountManager::AssetsTaskFactory assetsTask = [this](const std::shared_ptr<Account>& a) {
        auto t = std::make_shared<ProbeAssetsTask>(a);
        tasks.push_back(t);
        return t;
    };

    std::shared_ptr<Account> loggedIn(const std::string& site, const std::string& name) {
        AccountManager::getInstance()->login(site, name, false, std::make_shared<API::CookieStore>());
        return AccountList::getInstance()->get(makeAccountKey(site, name));
    }

    static void tick(const std::string& key, double last) {
        auto t = std::make_shared<SpotTicker>(key);
        t->last = last;
        TickerList::getInstance()->applySpotTicker(t);
    }

    SpotAccountManager* manager = nullptr;
    std::vector<std::shared_ptr<ProbeAssetsTask>> tasks;
    std::vector<std::string> changedKeys;
    OS::Subscription changes;
};

TEST_F(SpotAccountManagerTest, GetStoresAZeroedAccountAndLoadsItOnce) {
    auto account = loggedIn("cn", "get-once");
    std::shared_ptr<SpotAccount> first = manager->getSpotAccount(account);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->btcAvailableText, L"0.0000");
    EXPECT_EQ(tasks.size(), 1u);
    std::shared_ptr<SpotAccount> second = manager->getSpotAccount(account);
    EXPECT_EQ(first, second);
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(changedKeys.empty());  // stored without a change signal
}

TEST_F(SpotAccountManagerTest, AccountsNotLoggedInGetNoLoad) {
    auto account = std::make_shared<Account>("remembered-only", "com");
    EXPECT_TRUE(manager->requestSpotAccount(account));
    EXPECT_EQ(manager->loadAssets(account), 0u) << "an ask that no load will answer";
    EXPECT_TRUE(tasks.empty());
    manager->refreshCurrentAccount();  // no current account
    EXPECT_TRUE(tasks.empty());
}

// A refresh asked while a load is on its way may come from a change that load does not hold
// (a transfer whose answer was lost, a push): it is not dropped, one more load follows, and
// serves every ask made meanwhile. An ask counts as answered only by a load sent after it.
TEST_F(SpotAccountManagerTest, RefreshesAskedWhileALoadIsOnItsWayAreServedByOneMoreLoad) {
    auto account = loggedIn("cn", "refresh-twice");
    AccountManager::getInstance()->setCurrentAccount(account);
    tasks.clear();
    auto spot = Account2SpotAccount::getInstance();
    const uint64_t first = manager->loadAssets(account);
    const uint64_t second = manager->loadAssets(account);
    manager->refreshCurrentAccount();
    const uint64_t third = manager->loadAssets(account);
    ASSERT_EQ(tasks.size(), 1u) << "one load of the account at a time";
    EXPECT_EQ(tasks[0]->getState(), OS::TASK_RUNNING);
    ASSERT_NE(first, 0u);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_FALSE(manager->hasAnswered(account, first));

    tasks[0]->answer(1);
    EXPECT_DOUBLE_EQ(spot->get(account->getName())->btc.available, 1);
    EXPECT_TRUE(manager->hasAnswered(account, first));
    EXPECT_FALSE(manager->hasAnswered(account, second)) << "answered by a load sent before it was asked";
    ASSERT_EQ(tasks.size(), 2u) << "the asks made meanwhile were dropped";
    EXPECT_EQ(tasks[1]->getState(), OS::TASK_RUNNING);

    tasks[1]->answer(2);
    EXPECT_DOUBLE_EQ(spot->get(account->getName())->btc.available, 2);
    EXPECT_TRUE(manager->hasAnswered(account, second));
    EXPECT_TRUE(manager->hasAnswered(account, third));
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(tasks.size(), 2u) << "one load serves every ask made before it left";

    // A load that fails answers nothing: its ask waits for the next load that is answered.
    const uint64_t fourth = manager->loadAssets(account);
    ASSERT_EQ(tasks.size(), 3u);
    tasks[2]->failNow();
    EXPECT_FALSE(manager->hasAnswered(account, fourth));
    Platform::TestLoop::runUntilIdle();
    manager->loadAssets(account);
    ASSERT_EQ(tasks.size(), 4u);
    tasks[3]->answer(3);
    EXPECT_TRUE(manager->hasAnswered(account, fourth));

    // Another account's loads are its own.
    auto other = loggedIn("cn", "refresh-other");
    const uint64_t elsewhere = manager->loadAssets(other);
    ASSERT_EQ(tasks.size(), 5u);
    EXPECT_EQ(tasks[4]->getState(), OS::TASK_RUNNING);
    EXPECT_FALSE(manager->hasAnswered(other, elsewhere));
    EXPECT_FALSE(manager->hasAnswered(account, 0));
}

TEST_F(SpotAccountManagerTest, LoadedAssetsReplaceTheFiguresAndNotify) {
    auto account = loggedIn("com", "loaded");
    std::shared_ptr<SpotAccount> spot = manager->requestSpotAccount(account);
    auto response = std::make_shared<API::GetAssetsResponse>();
    response->assets = assets(250.5, 2, 0);
    response->assets.total = 300;
    response->assets.net = 280;
    manager->onAssetsLoaded(response, account);
    EXPECT_EQ(changedKeys, std::vector<std::string>{account->getName()});
    EXPECT_EQ(spot->cashAvailableText, L"250.50");
    EXPECT_EQ(spot->totalText, L"300.00");
    EXPECT_EQ(spot->netText, L"280.00");
}

TEST_F(SpotAccountManagerTest, TickersRevalueOnlyTheCurrentAccount) {
    auto account = loggedIn("cn", "revalued");
    std::shared_ptr<SpotAccount> spot = manager->requestSpotAccount(account);
    auto response = std::make_shared<API::GetAssetsResponse>();
    response->assets = assets(100, 1, 0.5);
    manager->onAssetsLoaded(response, account);
    changedKeys.clear();

    // No current account: the manager does not follow the tickers.
    tick("cn.BTC", 2000);
    EXPECT_TRUE(changedKeys.empty());

    AccountManager::getInstance()->setCurrentAccount(account);
    tick("cn.BTC", 2000);
    EXPECT_EQ(changedKeys, std::vector<std::string>{account->getName()});
    EXPECT_DOUBLE_EQ(spot->total, 2100);
    EXPECT_DOUBLE_EQ(spot->net, 1100);
    EXPECT_EQ(spot->totalText, L"2100.00");

    // Tickers of the other site count too (any ticker change revalues), at this site's prices.
    tick("com.BTC", 5);
    EXPECT_EQ(changedKeys.size(), 2u);
    EXPECT_DOUBLE_EQ(spot->total, 2100);

    AccountManager::getInstance()->clearCurrentAccount();
    changedKeys.clear();
    tick("cn.BTC", 3000);
    EXPECT_TRUE(changedKeys.empty());
    EXPECT_DOUBLE_EQ(spot->total, 2100);
}

}  // namespace
