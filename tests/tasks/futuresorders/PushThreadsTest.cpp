// The push client's handlers on their connections' network threads, fed by the loopback
// exchange over TLS, while the UI thread changes what the deliveries feed: contracts are
// listed and delivered (the coin list grows and shrinks under the decoders), books and trade
// histories are acquired and released, a second account logs in and out and takes turns as
// the current one. The deliveries are the program's own (TASK::PushWiring's targets), so pushed
// futures orders and positions go through the futures model's decoders.
//
// Under ThreadSanitizer the check is that no decoder reads what the UI thread writes; in every
// flavour, that each connection routed the whole flood and that what it carried arrived in
// the models.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "futures/FuturesOrderPendingManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/SioClient.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/PushWiring.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using TaskTest::TaskFixture;

namespace {

const char kThisWeek[] = "2014092603401";
const char kNextWeek[] = "2014100303402";
const char kQuarter[] = "2014122603403";

std::string item(const std::string& channel, const std::string& data) {
    return "{\"type\":\"" + channel + "\",\"data\":" + data + "}";
}

std::string contract(const char* id, const char* type) {
    return std::string("{\"contractId\":\"") + id + "\",\"contractType\":\"" + type + "\"}";
}

// The market event of round i: every market kind at once.
std::string marketEvent(int i) {
    const std::string price = std::to_string(300 + i % 50) + ".5";
    const std::string contracts = i % 3 == 0 ? "[" + contract(kThisWeek, "this_week") + "," + contract(kQuarter, "quarter") + "]"
                                             : "[" + contract(kThisWeek, "this_week") + "," + contract(kNextWeek, "next_week") +
                                                   "," + contract(kQuarter, "quarter") + "]";
    const std::string unity = i % 20 == 0 ? "\"unity\":true," : "";
    return "[" + item("vq_btc_ticker", "{\"buy\":1,\"sell\":2,\"high\":3,\"low\":0.5,\"last\":\"" + price + "\",\"vol\":\"9\"}") +
           "," + item("vq_btc_future_ticker_next_week", "{\"buy\":1,\"sell\":2,\"high\":3,\"low\":0.5,\"last\":\"" + price +
                                                            "\",\"limitHigh\":4,\"limitLow\":0.1,\"vol\":\"9\"}") +
           "," + item("vq_btc_future_contract", contracts) +
           "," + item("vq_btc_depth_driven_200", "{" + unity + "\"buyDepthList\":[[" + price + ",1]],\"sellDepthList\":[[400,2]]}") +
           "," + item("vq_btc_future_depth_next_week_driven_200", "{" + unity + "\"buyDepthList\":[[" + price + ",3,0.01]]}") +
           "," + item("vq_btc_future_depth_merge_usd_next_week", "{\"sellDepthList\":[[" + price + ",3,0.01]]}") +
           "," + item("vq_btc_deal", "[[\"" + price + "\",\"0.1\",\"10:00:00\",\"1\"]]") +
           "," + item("vq_btc_future_trade_next_week", "[[\"" + price + "\",\"3\",\"10:00:00\",\"2\"]]") +
           "," + item("vq_btc_future_index", "{\"futureIndex\":" + price + "}") + "]";
}

// The account event of round i: orders of contracts that come and go, positions, margin.
std::string accountEvent(int i) {
    const char* id = i % 3 == 0 ? kNextWeek : i % 3 == 1 ? kThisWeek : kQuarter;
    const std::string order = "{\"orderid\":" + std::to_string(1000 + i) + ",\"status\":\"" + std::to_string(i % 3) +
                              "\",\"contract_id\":\"" + id +
                              "\",\"price\":\"300\",\"amount\":\"2\",\"unit_amount\":\"100\",\"lever_rate\":\"10\",\"type\":\"1\"}";
    return "[" + item("vq_info_future_btc_order", order) +
           "," + item("vq_info_future_btc_position", std::string("{\"positions\":[{\"contract_id\":\"") + id +
                                                         "\",\"contractposition\":\"1\",\"holdAmount\":\"2\"}]}") +
           "," + item("vq_future_change_bond", std::string("{\"contractId\":") + id +
                                                   ",\"levelRate\":10,\"direction\":1,\"operation\":1,\"amount\":0.5}") +
           "," + item("vq_info_btc_order", "{\"id\":" + std::to_string(i) + ",\"status\":" + std::to_string(i % 3) +
                                               ",\"tradeType\":1,\"tradeAmount\":\"1\",\"averagePrice\":\"0\","
                                               "\"dealAmount\":\"0\",\"tradeCnyPrice\":\"2000\",\"createdDate\":\"1\"}") +
           "," + item("vq_future_account_lever_rate", "{\"symbol\":\"btc_usd\",\"lever_rate\":20}") + "]";
}

NData::FuturesCoinSymbol contracts(bool withNextWeek) {
    rapidjson::Document d;
    d.Parse(("[" + contract(kThisWeek, "this_week") + (withNextWeek ? "," + contract(kNextWeek, "next_week") : "") + "," +
             contract(kQuarter, "quarter") + "]")
                .c_str());
    return NData::FuturesCoinSymbol::parse(d);
}

class PushThreadsTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        SioTest::control("push/reset");
        SioTest::control("live/pause", R"({"paused":true})");
        // A loaded machine may answer a ping late while the flood runs: no drop for that.
        SioTest::sim().setHeartbeat(5000, 30000);
    }
    void TearDown() override {
        SioTest::control("push/reset");
        SioTest::control("live/pause", R"({"paused":false})");
        TaskFixture::TearDown();
    }
};

}  // namespace

TEST_F(PushThreadsTest, HandlersDecodeOnTheirOwnThreadsWhileTheUiThreadChangesTheModel) {
    API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
    TASK::FuturesOrderWiring futuresOrders;
    futuresOrders.attachManagers();
    // Books and histories come and go without the sites' map: the wiring's services are not
    // attached.
    TASK::PushWiring wiring;
    NData::CoinList* coins = NData::CoinList::getInstance();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    auto* books = NData::OrderBookManager::getInstance();
    auto* trades = NData::TradeHistoryManager::getInstance();
    auto* accounts = NData::AccountManager::getInstance();
    coins->updateBtcFuturesContracts(contracts(true));

    auto alice = login("com", "threads-alice", "100001");
    accounts->setCurrentAccount(alice);
    auto& pending = *NData::FuturesOrderPendingManager::getInstance();
    auto open = pending.request("BTC", alice);
    settle();

    // The "com" site connection with its market rows, and alice's account connection, both
    // connected to the exchange: every payload below is decoded on their network threads.
    auto market = std::make_shared<SIO::SioClient>("com", "");
    market->connect();
    for (const SIO::MarketChannelRow& row : SIO::kMarketChannelTable)
        if (std::string(row.site) == "com") market->addHandler(SIO::ExchangeSioClientMap::makeHandler(row, wiring.targets()));
    auto account = std::make_shared<SIO::SioClient>("com", "100001");
    account->connect();
    for (const SIO::AccountChannelRow& row : SIO::kAccountChannelTable)
        account->addHandler(SIO::AccountSioClientMap::makeHandler(row, alice->getName(), wiring.targets()));
    const std::vector<std::string> marketChannels = {"vq_btc_depth_driven_200", "vq_btc_future_depth_next_week_driven_200",
                                                     "vq_btc_future_depth_merge_usd_next_week", "vq_btc_deal",
                                                     "vq_btc_future_trade_next_week"};
    for (const char* key : {"com.BTC.orderBook_Dot01", "com.BTCNextWeek.orderBook_0usd", "com.BTCNextWeek.orderBook_1usd",
                            "com.BTC.tradeHistory", "com.BTCNextWeek.tradeHistory"})
        market->getHandler(key)->setSubscribed(true);
    Testing::pumpUntil([&] { return market->getState() == SIO::SIO_OPEN && account->getState() == SIO::SIO_OPEN; });
    for (const std::string& channel : marketChannels)
        SioTest::control("push/wait", R"({"channel":")" + channel + R"(","subscribers":1})");
    SioTest::control("push/wait", R"({"channel":"vq_info_future_btc_order","subscribers":1})");
    const uint64_t marketBefore = market->getEventCount();
    const uint64_t accountBefore = account->getEventCount();

    const int kRounds = 300;
    std::string events = "[";
    for (int i = 0; i < kRounds; ++i) events += (i ? "," : "") + marketEvent(i) + "," + accountEvent(i);
    events += "]";
    std::atomic<bool> flooded{false};
    std::string floodError;
    Testing::JoiningThread exchange([&] {
        try {
            SioTest::sim().control("push/flood", "{\"events\":" + events + ",\"rounds\":1}");
        } catch (const std::exception& e) {
            floodError = e.what();
        }
        flooded = true;
    });

    // The UI thread meanwhile: contracts delivered and listed again, books and histories
    // acquired and released, a second account in and out and current by turns.
    std::shared_ptr<NData::Account> bob;
    int round = 0;
    auto routed = [&] {
        return market->getEventCount() - marketBefore >= static_cast<uint64_t>(kRounds) &&
               account->getEventCount() - accountBefore >= static_cast<uint64_t>(kRounds);
    };
    const auto start = std::chrono::steady_clock::now();
    while (!(flooded && routed()) && SioTest::elapsedMs(start) < 60000) {
        ++round;
        coins->updateBtcFuturesContracts(contracts(round % 2 == 0));
        const std::string nextWeek = coins->getKeyBySymbol("com.BTCNextWeek");
        books->acquire("com.BTC", "Dot01");
        trades->acquire("com.BTC");
        if (!nextWeek.empty()) {
            books->acquire(nextWeek, "0usd");
            books->acquire(nextWeek, "1usd");
            trades->acquire(nextWeek);
        }
        if (round % 7 == 0) bob = login("com", "threads-bob", "100002");
        if (round % 7 == 3 && bob) accounts->logout(bob->getName());
        if (round % 5 == 0) accounts->setCurrentAccount(bob && bob->isLoggedIn() ? bob : alice);
        if (round % 5 == 2) accounts->setCurrentAccount(alice);
        Platform::TestLoop::runUntilIdle();
        if (!nextWeek.empty()) {
            books->release(nextWeek, "0usd");
            books->release(nextWeek, "1usd");
            trades->release(nextWeek);
        }
        books->release("com.BTC", "Dot01");
        trades->release("com.BTC");
    }
    exchange.join();
    ASSERT_TRUE(floodError.empty()) << floodError;
    EXPECT_TRUE(routed()) << "market " << market->getEventCount() - marketBefore << ", account "
                          << account->getEventCount() - accountBefore << " of " << kRounds;
    coins->updateBtcFuturesContracts(contracts(true));

    // What the connections carry reaches the models: a last ticker and a last order, sent
    // until they show (a value sent while a link was down is not sent again by the exchange).
    const std::string lastTicker = R"({"buy":1,"sell":2,"high":3,"low":0.5,"last":"777.25","vol":"9"})";
    const std::string lastOrder = R"({"orderid":99999,"status":"0","contract_id":")" + std::string(kThisWeek) +
                                  R"(","price":"300","amount":"2","unit_amount":"100","lever_rate":"10","type":"1"})";
    auto orderShown = [&] {
        for (int i = 0; i < open->size(); ++i)
            if (open->get(i)->orderId == "99999") return true;
        return false;
    };
    auto shown = [&] { return tickers->get("com.BTC")->lastText == L"777.25" && orderShown(); };
    for (int attempt = 0; attempt < 20 && !shown(); ++attempt) {
        SioTest::control("push/send", R"({"channel":"vq_btc_ticker","data":)" + lastTicker + "}");
        SioTest::control("push/send", R"({"channel":"vq_info_future_btc_order","data":)" + lastOrder + "}");
        const auto sent = std::chrono::steady_clock::now();
        while (!shown() && SioTest::elapsedMs(sent) < 500) {
            MSG msg;
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            else std::this_thread::yield();
        }
    }
    EXPECT_TRUE(shown());
    // A ticker per coin, whatever the contract lists did meanwhile.
    EXPECT_EQ(tickers->size(), coins->size());
    auto last = open->size() > 0 ? open->get(0) : nullptr;
    for (int i = 0; i < open->size(); ++i)
        if (open->get(i)->orderId == "99999") last = open->get(i);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->symbol, 0);  // its coin looked up on delivery

    market->close();
    account->close();
    market->shutdown();
    account->shutdown();
    accounts->clearCurrentAccount();
}
