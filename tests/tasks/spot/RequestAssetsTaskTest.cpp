// The assets task through the loopback exchange: the site's cash currency for both sites,
// the futures flag, session expiry, failures that leave the balances alone, the duplicate
// rule, and the spot account refreshed after a trade, by the account push and by a ticker.

#include <gtest/gtest.h>

#include "model/AccountSettingsManager.h"
#include "model/TickerList.h"
#include "push/AccountSioClientMap.h"
#include "push/PushServices.h"
#include "push/SioClient.h"
#include "rest/transport/TransportExceptions.h"
#include "model/Account2Maps.h"
#include "spot/SpotAccountManager.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/RequestAssetsTask.h"
#include "tasks/SpotTradeRequestTask.h"
#include "tasks/PushWiring.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::TASK;
using TaskTest::TaskFixture;

namespace {

class RequestAssetsTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        dataLayer.attachSpotAccounts();
        changes = NData::Account2SpotAccount::getInstance()->replaced.subscribe(
            [this](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string&) {
                ++changed;
            });
    }
    TASK::DataLayerWiring dataLayer;

    std::shared_ptr<NData::SpotAccount> spotOf(const std::shared_ptr<NData::Account>& a) {
        return NData::Account2SpotAccount::getInstance()->get(a->getName());
    }
    // Asks the manager for the account's balances and waits for the load it starts.
    std::shared_ptr<NData::SpotAccount> load(const std::shared_ptr<NData::Account>& a) {
        const int before = changed;
        auto spot = NData::SpotAccountManager::getInstance()->requestSpotAccount(a);
        Testing::pumpUntil([&] { return changed > before; });
        settle();
        return spot;
    }

    // A limit sell of 50 LTC at 4000 CNY, run until it ended: far over any price the market
    // reaches, it rests at any hour until a test fills it.
    std::shared_ptr<SpotTradeRequestTask> sellLtc(const std::shared_ptr<NData::Account>& account) {
        API::SpotTradeRequestParam p;
        p.account = account;
        p.symbol = "ltc_cny";
        p.type = "sell";
        p.rate = "4000";
        p.amount = "50";
        auto trade = std::make_shared<SpotTradeRequestTask>(p);
        run(trade);
        return trade;
    }

    int changed = 0;
    OS::Subscription changes;
};

TEST_F(RequestAssetsTaskTest, EachSiteShowsItsOwnCashCurrency) {
    // The sim answers "cny" and "usd" side by side, and "binterest" for every currency.
    Testing::script("api/getAssets.do", R"({"times":2,"json":{"result":true,
        "assets":{"trading_account":{"available":{"cny":1000.5,"usd":200.25,"btc":1.5,"ltc":3},
                                     "frozen":{"cny":10,"usd":20},"borrowed":{"cny":1,"usd":2},
                                     "total":5000,"net":4000},
                  "lending_account":{"binterest":{"btc":0.1,"eth":0.2,"ltc":0.3,"usd":4,"cny":5},
                                     "lent":{"cny":7,"usd":8}}},
        "info":{"isFuture":true,"uuid":42},
        "maxBalance":{"btcFutureMaxBalance":0.123456,"cnyMaxBalance":99}}})");
    auto cn = load(login("cn", "cny-holder"));
    EXPECT_DOUBLE_EQ(cn->cash.available, 1000.5);
    EXPECT_DOUBLE_EQ(cn->cash.frozen, 10);
    EXPECT_DOUBLE_EQ(cn->cash.borrowed, 1);
    EXPECT_DOUBLE_EQ(cn->cash.lent, 7);
    EXPECT_DOUBLE_EQ(cn->cash.borrowInterest, 5);
    EXPECT_EQ(cn->cashAvailableText, L"1000.50");
    EXPECT_EQ(cn->btcFutureMaxText, L"0.1234");
    EXPECT_DOUBLE_EQ(cn->eth.borrowInterest, 0.2);
    EXPECT_EQ(cn->totalText, L"5000.00");
    EXPECT_EQ(cn->netText, L"4000.00");

    auto com = load(login("com", "usd-holder"));
    EXPECT_DOUBLE_EQ(com->cash.available, 200.25);
    EXPECT_DOUBLE_EQ(com->cash.frozen, 20);
    EXPECT_DOUBLE_EQ(com->cash.borrowed, 2);
    EXPECT_DOUBLE_EQ(com->cash.lent, 8);
    EXPECT_DOUBLE_EQ(com->cash.borrowInterest, 4);
    EXPECT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(accounts[1]->getName())->futuresEnabled,
              true);
}

TEST_F(RequestAssetsTaskTest, RefusalsAndFailuresLeaveTheBalancesAlone) {
    auto account = login("cn", "kept");
    auto spot = load(account);
    const double before = spot->cash.available;
    ASSERT_GT(before, 0);
    const int changesBefore = changed;

    Testing::script("api/getAssets.do", R"({"json":{"result":false,"errorCode":10008}})");
    auto refused = std::make_shared<RequestAssetsTask>(account);
    run(refused);
    EXPECT_EQ(refused->getState(), OS::TASK_FAILED);
    settle();

    Testing::script("api/getAssets.do", R"({"status":502})");
    auto failed = std::make_shared<RequestAssetsTask>(account);
    run(failed);
    ASSERT_TRUE(failed->getException());
    EXPECT_TRUE(failed->getException()->isInstanceOf(API::HttpResponseException::classId));
    settle();

    EXPECT_DOUBLE_EQ(spot->cash.available, before);
    EXPECT_EQ(changed, changesBefore);
    EXPECT_TRUE(account->isLoggedIn());

    refuse("api/getAssets.do", R"({"code":10216})");
    auto expired = std::make_shared<RequestAssetsTask>(account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
    EXPECT_DOUBLE_EQ(spot->cash.available, before);
}

TEST_F(RequestAssetsTaskTest, OneLoadPerAccountAtATime) {
    auto a = login("cn", "load-a");
    auto b = login("cn", "load-b", "100002");
    Testing::script("api/getAssets.do", R"({"delayMs":150})");
    auto first = std::make_shared<RequestAssetsTask>(a);
    auto again = std::make_shared<RequestAssetsTask>(a);
    auto other = std::make_shared<RequestAssetsTask>(b);
    auto* manager = OS::TaskManager::getInstance();
    ASSERT_TRUE(manager->addTask(first));
    EXPECT_FALSE(manager->addTask(again));
    EXPECT_TRUE(manager->addTask(other));
    Testing::pumpUntil([&] { return ended(*first) && ended(*other); });
    EXPECT_EQ(first->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(other->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(received("api/getAssets.do").size(), 2u);
    EXPECT_EQ(received("api/getAssets.do")[0].body, "isClient=5&isClient=5");
}

TEST_F(RequestAssetsTaskTest, ATradeThenARefreshShowsTheNewBalances) {
    auto account = login("cn", "refreshing");
    NData::AccountManager::getInstance()->setCurrentAccount(account);
    auto spot = load(account);
    EXPECT_DOUBLE_EQ(spot->cash.available, 100000);

    API::SpotTradeRequestParam p;
    p.account = account;
    p.symbol = "btc_cny";
    p.type = "buy";
    p.rate = "200";  // far under the market: it rests
    p.amount = "30";
    auto trade = std::make_shared<SpotTradeRequestTask>(p);
    run(trade);
    ASSERT_EQ(trade->getState(), OS::TASK_SUCCEEDED);
    settle();

    // What the order window and the account push both do after a trade.
    const int before = changed;
    NData::SpotAccountManager::getInstance()->refreshCurrentAccount();
    Testing::pumpUntil([&] { return changed > before; });
    EXPECT_DOUBLE_EQ(spot->cash.available, 94000);
    EXPECT_DOUBLE_EQ(spot->cash.frozen, 6000);
    EXPECT_EQ(spot->cashFrozenText, L"6000.00");

    // A ticker change revalues the current account: 100000 CNY held in all, and 10 BTC at
    // 2000, 200 LTC at the LTC ticker's last price (0 here).
    auto btc = std::make_shared<NData::SpotTicker>("cn.BTC");
    btc->last = 2000;
    NData::TickerList::getInstance()->applySpotTicker(btc);
    EXPECT_DOUBLE_EQ(spot->total, 100000 + 10 * 2000);
    EXPECT_EQ(spot->totalText, L"120000.00");
    EXPECT_EQ(spot->netText, L"120000.00");
}

TEST_F(RequestAssetsTaskTest, TheAccountPushAfterAFillReloadsTheBalances) {
    auto account = login("cn", "pushed");
    NData::AccountManager::getInstance()->setCurrentAccount(account);
    auto spot = load(account);

    // The account connection as the push client opens it: "login" with the user id, then
    // the spot-account channel.
    SioTest::Probe probe;
    auto client = SioTest::makeClient(probe);
    probe.listen(*client, "m");
    client->connect(Testing::SimEnvironment::sim().url());
    ASSERT_TRUE(probe.waitFor("open")) << client->last_error();
    client->socket()->emit("login", sio::string_message::create("{'userid':'100001'}"));
    client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType("vq_info_account")));
    SioTest::control("push/wait", R"({"channel":"vq_info_account","subscribers":1})");

    auto trade = sellLtc(account);
    ASSERT_EQ(trade->getState(), OS::TASK_SUCCEEDED);
    const auto pushed = [&probe](int n) {
        return SioTest::eventually([&] {
            int k = 0;
            for (const std::string& e : probe.events())
                if (e.rfind("m:[{\"type\":\"vq_info_account\"", 0) == 0) ++k;
            return k >= n;
        });
    };
    ASSERT_TRUE(pushed(1)) << probe.describe();

    // A fill of half the order is pushed too; what the account channel's handler does with
    // it is a reload of the current account.
    Testing::SimEnvironment::sim().control("spot/fill", R"({"userId":"100001","orderId":)" +
                                                            std::to_string(static_cast<int64_t>(trade->getResponse()->orderId)) +
                                                            R"(,"amount":25})");
    ASSERT_TRUE(pushed(2)) << probe.describe();
    const int before = changed;
    NData::SpotAccountManager::getInstance()->refreshCurrentAccount();
    Testing::pumpUntil([&] { return changed > before; });
    EXPECT_DOUBLE_EQ(spot->ltc.available, 150);
    EXPECT_DOUBLE_EQ(spot->ltc.frozen, 25);
    EXPECT_DOUBLE_EQ(spot->cash.available, 100000 + 25 * 4000);
    client->sync_close();
}

TEST_F(RequestAssetsTaskTest, TheAccountsOwnPushConnectionReloadsItsBalancesAfterATradeAndAFill) {
    // The program's wiring: the account manager opens the account's push connection, and
    // the balance channel's deliveries reach the spot account manager.
    auto* manager = NData::AccountManager::getInstance();
    NData::SpotAccountManager::getInstance();
    TASK::PushWiring wiring;
    wiring.createAccountConnections();
    wiring.attachServices();

    auto account = login("cn", "live-pushed");
    manager->setCurrentAccount(account);
    auto spot = load(account);
    SIO::AccountSioClientMap* connections = SIO::AccountSioClientMap::getInstance();
    ASSERT_TRUE(connections->containsKey(account->getName()));
    // The open report reaches the UI thread, which then announces and subscribes.
    const auto client = connections->get(account->getName());
    Testing::pumpUntil([&] { return client->getState() == SIO::SIO_OPEN; });
    SioTest::control("push/wait", R"({"channel":"vq_info_account","subscribers":1,"timeoutMs":20000})");

    int before = changed;
    auto trade = sellLtc(account);
    ASSERT_EQ(trade->getState(), OS::TASK_SUCCEEDED);
    // No refresh asked by anyone: the push alone brings the frozen coins.
    Testing::pumpUntil([&] { return changed > before && spot->ltc.frozen == 50; });
    EXPECT_DOUBLE_EQ(spot->ltc.available, 150);
    settle();

    before = changed;
    Testing::SimEnvironment::sim().control("spot/fill", R"({"userId":"100001","orderId":)" +
                                                            std::to_string(static_cast<int64_t>(trade->getResponse()->orderId)) +
                                                            R"(,"amount":25})");
    Testing::pumpUntil([&] { return changed > before && spot->ltc.frozen == 25; });
    EXPECT_DOUBLE_EQ(spot->ltc.available, 150);
    EXPECT_DOUBLE_EQ(spot->cash.available, 100000 + 25 * 4000);
    settle();

    // Logging out closes the connection; the manager's entry goes with the manager.
    manager->logout(account->getName());
    EXPECT_FALSE(connections->containsKey(account->getName()));
    Testing::pumpUntil([&] {
        for (int i = 0; i < connections->retiredClients.size(); ++i)
            if (connections->retiredClients.get(i)->getState() != SIO::SIO_CLOSED) return false;
        return true;
    });
    SIO::stopPushConnections();
}

}  // namespace
