// The program's push side against the loopback exchange's live market: tickers, contracts,
// indices, books and trades flow into the model as the channels ask; an order placed over
// REST comes back on the account's channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "push/PushTargets.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushServices.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/SpotOrderRequests.h"
#include "tests/push/HandlerTestSupport.h"
#include "tests/push/PushTestSupport.h"

using namespace Velmor;
using namespace Velmor::SIO;
using namespace PushTest;

namespace {

// Each test starts with the connections of both sites open. What they receive goes into the model
// through the managers, except for the deliveries that sites records as text.
class LiveMarketTest : public SimTest {
protected:
    // The map built as the program's push wiring builds its own, and given to the market
    // managers as their channels.
    void buildMap() {
        map->build(sites.targets);
        // The managers are given the map by reference, so they have to be detached before it is
        // destroyed or replaced.
        NData::OrderBookManager::getInstance()->attachChannels(*map);
        NData::TradeHistoryManager::getInstance()->attachChannels(*map);
    }
    static void detachMap() {
        // Either manager may be absent, in which case there is nothing to detach.
        if (auto* books = NData::OrderBookManager::peekInstance()) books->detachChannels();
        if (auto* histories = NData::TradeHistoryManager::peekInstance()) histories->detachChannels();
    }

    void SetUp() override {
        SimTest::SetUp();
        map = std::make_unique<ExchangeSioClientMap>();
        buildMap();
        // A timeout here is a fatal failure, so the test body is skipped, but TearDown still runs
        // and detaches the managers.
        ASSERT_TRUE(pumpUntil([this] {
            return map->get("cn")->getState() == SIO_OPEN && map->get("com")->getState() == SIO_OPEN;
        }));
    }
    void TearDown() override {
        // The order matters: the managers let go of the map before it is destroyed, and the base
        // fixture goes down last.
        detachMap();
        map.reset();
        SimTest::TearDown();
    }

    // Checks one snapshot of a book: both sides descending, the spread open, at most 200
    // levels a side. Answers the number of levels.
    static int checkBook(NData::OrderBook& book) {
        // The snapshot is held for the whole check, so both sides are read from the same state of
        // the book. A book without one answers 0 and fails nothing, so a wait for 400 levels
        // simply goes on.
        NData::OrderBook::ScopedSnapshot s(book);
        if (!s) return 0;
        const auto& bids = s->bids.rows();
        const auto& asks = s->asks.rows();
        EXPECT_LE(bids.size(), 200u);
        EXPECT_LE(asks.size(), 200u);
        // The comparison is strict, so a price listed twice on a side fails as well as a wrong
        // order.
        for (size_t i = 1; i < bids.size(); ++i) EXPECT_GT(bids[i - 1]->getPrice(), bids[i]->getPrice()) << book.getName();
        for (size_t i = 1; i < asks.size(); ++i) EXPECT_GT(asks[i - 1]->getPrice(), asks[i]->getPrice()) << book.getName();
        if (!bids.empty() && !asks.empty()) {
            // Both sides descend, so the best bid is the first row but the best ask is the last.
            // With bids 2000.5, 2000.4 and asks 2001, 2000.6 this compares 2000.5 with 2000.6.
            EXPECT_LT(bids.front()->getPrice(), asks.back()->getPrice()) << book.getName();
        }
        return static_cast<int>(bids.size() + asks.size());
    }

    // What the sites' handlers deliver outside the market model (index, estimated prices).
    TargetRecorder sites;
    std::unique_ptr<ExchangeSioClientMap> map;
};

}  // namespace

TEST_F(LiveMarketTest, TickersContractsAndPricesArriveOnTheStandingChannels) {
    const std::vector<std::string>& calls = sites.calls;
    NData::CoinList* coins = NData::CoinList::getInstance();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    // The key is empty as long as the contract is not listed, and a listed ticker may not have a
    // price yet. Both count as not quoted, so the wait can ask from the start.
    auto quoted = [&](const std::string& key) {
        auto t = key.empty() ? nullptr : tickers->find(key);
        return t && t->last > 0;
    };
    // Compares only the start of a recorded line, because the value after it, as in
    // "updateFuturesIndex BTC 712.3", changes with the market.
    auto has = [&](const std::string& prefix) {
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    };
    // The channels may deliver in any order, so one wait covers them all. The contract keys are
    // looked up anew on each turn, as the contract lists arrive during the wait.
    ASSERT_TRUE(pumpUntil([&] {
        return quoted("cn.BTC") && quoted("cn.LTC") && quoted("com.BTC") && quoted("com.LTC") &&
               coins->btcContractKeys.size() == 3 && coins->ltcContractKeys.size() == 3 &&
               quoted(coins->getKeyBySymbol("com.BTCThisWeek")) && quoted(coins->getKeyBySymbol("com.LTCQuarter")) &&
               has("updateFuturesIndex BTC") && has("updateFuturesIndex LTC") &&
               has("updateFuturesEstimatedPrice BTC") && has("updateFuturesEstimatedPrice LTC");
    }));
    for (const char* key : {"cn.BTC", "com.LTC"}) {
        auto t = tickers->get(key);
        EXPECT_LT(t->buy, t->sell) << key;
        EXPECT_LE(t->low, t->last) << key;
        EXPECT_GE(t->high, t->last) << key;
    }
    // The sites are quoted apart, CNY on "cn" and USD on "com", but they are one market: over
    // the exchange's rate the prices agree but for a little noise of each site's own (and
    // the moments the two tickers were taken).
    EXPECT_NE(tickers->get("cn.BTC")->last, tickers->get("com.BTC")->last);
    const double kRate = 6.8351;
    for (const char* coin : {"BTC", "LTC"}) {
        const double cny = tickers->get(std::string("cn.") + coin)->last;
        const double usd = tickers->get(std::string("com.") + coin)->last;
        // The logarithm measures the relative gap alike in both directions; 0.01 is about one
        // percent. At 2000 USD the rate gives 13670.2 CNY: a ticker of 13750 is off by 0.0058 and
        // passes, one of 13810 by 0.0102 and fails.
        EXPECT_NEAR(std::log(cny / (usd * kRate)), 0, 0.01) << coin << ": " << cny << " CNY, " << usd << " USD";
    }
    auto contract = tickers->get(coins->getKeyBySymbol("com.BTCThisWeek"));
    EXPECT_GT(contract->limitHigh, contract->last);
    EXPECT_LT(contract->limitLow, contract->last);
}

TEST_F(LiveMarketTest, BooksStartFromTheirSnapshotAndFollowTheStream) {
    auto* books = NData::OrderBookManager::getInstance();
    NData::CoinList* coins = NData::CoinList::getInstance();
    // The contract's key is made from the list the exchange sends, so it can't be written into the
    // test and has to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return !coins->getKeyBySymbol("com.BTCNextWeek").empty(); }));
    const std::string contract = coins->getKeyBySymbol("com.BTCNextWeek");
    struct Watched {
        std::string coin, level;
        std::shared_ptr<NData::OrderBook> book;
        int updates = 0;
    };
    std::vector<Watched> watched{{"cn.BTC", "Dot01", nullptr}, {"com.LTC", "Dot001", nullptr}, {"cn.BTC", "1", nullptr},
                                 {contract, "0usd", nullptr}, {contract, "0cny", nullptr}, {contract, "1cny", nullptr}};
    // The books are acquired before the subscription, because the listener reads w.book without
    // testing it.
    for (Watched& w : watched) w.book = books->acquire(w.coin, w.level);
    OS::Subscription s = books->listeners.subscribe([&](const std::string& key) {
        for (Watched& w : watched)
            if (key == w.coin + ".orderBook") {
                ++w.updates;
                // Checking at each notification also covers the states between updates, not just
                // the last one.
                checkBook(*w.book);
            }
    });
    ASSERT_TRUE(pumpUntil([&] {
        for (const Watched& w : watched)
            if (w.updates < 5) return false;
        return true;
    }));
    // 400 means both sides are full, since checkBook allows at most 200 on each.
    EXPECT_EQ(checkBook(*watched[0].book), 400);  // the incremental books keep 200 a side
    EXPECT_EQ(checkBook(*watched[1].book), 400);
    EXPECT_EQ(checkBook(*watched[3].book), 400);
    {
        NData::OrderBook::ScopedSnapshot merged(*watched[2].book);  // "1": whole units
        ASSERT_TRUE(merged);
        // A price equals its own floor only if it has no fraction: 2000 passes, 2000.5 does not.
        for (const auto& row : merged->bids.rows()) EXPECT_DOUBLE_EQ(row->getPrice(), std::floor(row->getPrice()));
    }
    for (Watched& w : watched) books->release(w.coin, w.level);
}

TEST_F(LiveMarketTest, TradesStartWithTheRecentOnesAndAreNotDoubledAfterAResubscription) {
    auto* trades = NData::TradeHistoryManager::getInstance();
    auto history = trades->acquire("cn.LTC");
    int updates = 0;
    OS::Subscription s = trades->listeners.subscribe([&](const std::string& key) {
        if (key == "cn.LTC.tradeHistory") ++updates;
    });
    // Copies the shown trades out as texts, so that two moments can be compared after their
    // snapshots are gone. Without a snapshot the loop does not run and the result is empty.
    auto rows = [&]() {
        NData::TradeHistory::ScopedSnapshot snap(*history);
        std::vector<std::tuple<std::wstring, std::string, std::string, std::string>> out;
        for (int i = 0; snap && i < snap->rows.size(); ++i) {
            auto r = snap->rows.get(i);
            out.emplace_back(r->getTimeText(), r->getPriceRawText(), r->getAmount(), r->getType());
        }
        return out;
    };
    // The recent trades first, then some of the stream.
    ASSERT_TRUE(pumpUntil([&] { return updates >= 3; }));
    const auto before = rows();
    ASSERT_GE(before.size(), 20u);
    // The test goes on reading through the history pointer of the first acquire, so the tape must
    // go on in that same object.
    trades->release("cn.LTC");
    trades->acquire("cn.LTC");  // the server starts again with the last 20 trades
    // Counting starts again, or the updates from before the resubscription would satisfy the next
    // wait.
    updates = 0;
    // Waiting for growth makes sure that trades were added after the old ones, and that after[i]
    // below stays within range.
    ASSERT_TRUE(pumpUntil([&] { return updates >= 3 && rows().size() > before.size(); }));
    const auto after = rows();
    std::set<std::tuple<std::wstring, std::string, std::string, std::string>> seen(after.begin(), after.end());
    // The set merges rows equal in all four texts: 25 rows with one repeated would leave 24.
    EXPECT_EQ(seen.size(), after.size()) << "a trade shows twice";
    // What was shown before is still there, in its order, and nothing came in between.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    trades->release("cn.LTC");
}

TEST_F(LiveMarketTest, AfterARestartTheBookIsRebuiltFromTheNewSnapshot) {
    auto* books = NData::OrderBookManager::getInstance();
    auto book = books->acquire("com.BTC", "Dot01");
    int updates = 0;
    OS::Subscription s = books->listeners.subscribe([&](const std::string& key) {
        if (key == "com.BTC.orderBook") ++updates;
    });
    // The count is tested first, so the book is not checked before three updates have come.
    ASSERT_TRUE(pumpUntil([&] { return updates >= 3 && checkBook(*book) == 400; }));
    sim().restart();
    // The book may still show its 400 levels from before the restart, so only a fresh count proves
    // that the new stream arrived.
    updates = 0;
    ASSERT_TRUE(pumpUntil([&] { return updates >= 3 && checkBook(*book) == 400; }, 30000));
    books->release("com.BTC", "Dot01");
}

TEST_F(LiveMarketTest, AnOrderPlacedOverRestComesBackOnTheAccountsChannel) {
    // Kept apart from the fixture's sites, so that calls holds what the account's connection
    // delivers. Its destructor empties the targets, which the client map may still hold when the
    // test ends.
    TargetRecorder recorder;
    NData::AccountManager* manager = NData::AccountManager::getInstance();
    manager->services = NData::AccountManager::Services();
    // The manager reaches the accounts' connections through the push client's own services,
    // as in the program; the account's connection delivers to the recorder.
    SIO::attachAccountPushServices(*manager);
    AccountSioClientMap::getInstance()->attach(recorder.targets);
    rapidjson::Document session = control("rest/session", "{\"userId\":\"200001\"}");
    auto cookies = std::make_shared<API::CookieStore>();
    // The fields are separated by tabs as in a Netscape cookie file, with the name and value last.
    // The session's token has to come from the exchange, so the session is opened before the
    // login.
    cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_id\t" + std::string(session["token"].GetString()));
    cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t200001");
    const std::string key = manager->login("cn", "trader", false, cookies);
    ASSERT_FALSE(key.empty());
    auto account = NData::AccountList::getInstance()->get(key);
    manager->setCurrentAccount(account);
    auto client = AccountSioClientMap::getInstance()->get(key);
    ASSERT_TRUE(pumpUntil([&] { return client->getState() == SIO_OPEN; }));
    // An open connection is not yet a subscribed one. The exchange must count a subscriber on the
    // order channel before the order is placed, or the push could go out with nobody listening.
    waitSim("\"channel\":\"vq_info_btc_order\",\"subscribers\":1");

    std::string orderId;
    {
        API::SpotTradeRequestParam p;
        p.account = account;
        p.symbol = "btc_cny";
        p.type = "buy";
        p.tradePwd = "pw";
        p.rate = "100";
        p.amount = "0.5";
        auto* trade = new API::SpotTradeRequest(account);
        // The request is given the address of done, which writes into orderId. The wait for the
        // answer therefore stays inside this block, while done still exists.
        API::SpotTradeRequest::SuccessCallback done = [&](const API::SpotTradeRequest&, const auto& r) {
            // The cast gives the id as plain digits, the form in which the recorded line is
            // compared.
            orderId = std::to_string(static_cast<long long>(r->orderId));
        };
        trade->successListeners.add(&done);
        trade->execute(API::SpotTradeRequest::Url::create(p));
        ASSERT_TRUE(pumpUntil([&] { return !orderId.empty(); }));
    }
    // The recorder writes the account's name, so this match relies on the name being the same text
    // as the login key. The request says "btc_cny", but the delivery names the coin "BTC".
    const std::string put = "putSpotOrder " + key + " BTC " + orderId;
    // Searches all the calls instead of the last one, since other deliveries may come before or
    // after it.
    ASSERT_TRUE(pumpUntil([&] { return std::find(recorder.calls.begin(), recorder.calls.end(), put) != recorder.calls.end(); }));

    {
        NData::RequestCancelSpotOrderParam p;
        p.account = account;
        p.symbol = "BTC";
        p.orderId = Util::ansiToWide(orderId);
        auto* cancel = new API::CancelSpotOrderRequest(account);
        // No listener is added for the answer: the removal pushed on the account's channel is what
        // shows that the cancel took effect.
        cancel->execute(API::CancelSpotOrderRequest::Url::create(p));
    }
    const std::string removed = "removeSpotOrder " + key + " BTC " + orderId;
    ASSERT_TRUE(pumpUntil([&] { return std::find(recorder.calls.begin(), recorder.calls.end(), removed) != recorder.calls.end(); }));

    {
        API::FuturesCrossLeverParam p;
        p.site = "cn";
        p.symbol = 1;
        p.leverRate = 20;
        auto* lever = new API::FuturesCrossLeverRequest(account);
        lever->execute(API::FuturesCrossLeverRequest::Url::create(p));
    }
    // The text puts the symbol before the rate: symbol 1 and leverRate 20 come back as "1 20",
    // followed by the account.
    const std::string lever = "setLeverRate 1 20 " + key;
    ASSERT_TRUE(pumpUntil([&] { return std::find(recorder.calls.begin(), recorder.calls.end(), lever) != recorder.calls.end(); }));

    // The logout comes while the services are still attached, as the manager reaches the account's
    // connection through them. Emptying them afterwards leaves none of this test's wiring in the
    // shared manager.
    manager->logout(key);
    manager->services = NData::AccountManager::Services();
}
