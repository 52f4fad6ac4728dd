// Network threads decoding every kind of payload while the UI thread changes what they
// decode into: contracts come and go, books and trade histories are acquired and released,
// accounts log in and out and take turns as the current one. Run under ThreadSanitizer as
// well: the check there is that it stays clean; here, that every delivery lands without an
// exception and the lists stay consistent.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/MarketChannels.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/SioClient.h"
#include "tests/push/HandlerTestSupport.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/LoopFixture.h"

using namespace Velmor;
using namespace Velmor::SIO;
using Velmor::Testing::JoiningThread;

namespace {

const char kThisWeek[] = R"({"contractId":"2014092603401","contractType":"this_week"})";
const char kNextWeek[] = R"({"contractId":"2014100303402","contractType":"next_week"})";
const char kQuarter[] = R"({"contractId":"2014122603403","contractType":"quarter"})";

std::string element(const std::string& channel, const std::string& data) {
    return "{\"type\":\"" + channel + "\",\"data\":" + data + "}";
}

// The "m" argument of round i on the "com" connection: every market kind at once.
std::string comEvent(int i) {
    const std::string price = std::to_string(300 + i % 50) + ".5";
    const std::string contracts = i % 3 == 0 ? std::string("[") + kThisWeek + "," + kQuarter + "]"
                                             : std::string("[") + kThisWeek + "," + kNextWeek + "," + kQuarter + "]";
    return "[" + element("vq_btc_ticker", "{\"buy\":1,\"sell\":2,\"high\":3,\"low\":0.5,\"last\":\"" + price + "\",\"vol\":\"9\"}") +
           "," + element("vq_btc_future_ticker_next_week", "{\"buy\":1,\"sell\":2,\"high\":3,\"low\":0.5,\"last\":\"" + price +
                                                               "\",\"limitHigh\":4,\"limitLow\":0.1,\"vol\":\"9\"}") +
           "," + element("vq_btc_future_contract", contracts) +
           "," + element("vq_btc_depth_driven_200", std::string(i % 20 == 0 ? "{\"unity\":true," : "{") +
                                                        "\"buyDepthList\":[[" + price + ",1]],\"sellDepthList\":[[400,2]]}") +
           "," + element("vq_btc_future_depth_next_week_driven_200",
                         std::string(i % 20 == 0 ? "{\"unity\":true," : "{") + "\"buyDepthList\":[[" + price + ",3,0.01]]}") +
           "," + element("vq_btc_future_depth_merge_usd_next_week", "{\"sellDepthList\":[[" + price + ",3,0.01]]}") +
           "," + element("vq_btc_deal", "[[\"" + price + "\",\"0.1\",\"10:00:00\",\"buy\"]]") +
           "," + element("vq_btc_future_trade_next_week", "[[\"" + price + "\",\"3\",\"10:00:00\",\"sell\"]]") +
           "," + element("vq_btc_future_index", "{\"futureIndex\":" + price + "}") + "]";
}

std::string accountEvent(int i) {
    return "[" + element("vq_info_btc_order", "{\"id\":" + std::to_string(i) +
                                                  ",\"status\":" + std::to_string(i % 3) +
                                                  ",\"tradeType\":1,\"tradeAmount\":\"1\",\"averagePrice\":\"0\","
                                                  "\"dealAmount\":\"0\",\"tradeCnyPrice\":\"2000\",\"createdDate\":\"x\"}") +
           "," + element("vq_future_account_lever_rate", "{\"symbol\":\"btc_usd\",\"lever_rate\":20}") +
           "," + element("vq_info_account", "{}") + "]";
}

class PushConcurrencyTest : public LoopTest {};

}  // namespace

TEST_F(PushConcurrencyTest, NetworkThreadsDecodeWhileTheUiThreadChangesCoinsBooksAndAccounts) {
    NData::MarketChannels::install(nullptr);
    NData::CoinList* coins = NData::CoinList::getInstance();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    auto* books = NData::OrderBookManager::getInstance();
    auto* trades = NData::TradeHistoryManager::getInstance();
    NData::AccountManager* accounts = NData::AccountManager::getInstance();
    accounts->services = NData::AccountManager::Services();
    PushTest::TargetRecorder recorder;

    // Connections that are never connected: the threads below stand in for their network
    // threads, one each, as the socket.io client would run them.
    auto com = std::make_shared<SioClient>("com", "");
    for (const MarketChannelRow& row : kMarketChannelTable)
        if (std::string(row.site) == "com") com->addHandler(ExchangeSioClientMap::makeHandler(row));
    auto cookies = std::make_shared<API::CookieStore>();
    const std::string alice = accounts->login("com", "racer", false, cookies);
    ASSERT_FALSE(alice.empty());
    auto account = std::make_shared<SioClient>("com", "100009");
    for (const AccountChannelRow& row : kAccountChannelTable)
        account->addHandler(AccountSioClientMap::makeHandler(row, alice));

    const int kRounds = 400;
    std::atomic<int> finished{0};
    {
        JoiningThread market([&] {
            for (int i = 0; i < kRounds; ++i) com->onMessage(comEvent(i));
            ++finished;
        });
        JoiningThread private_([&] {
            for (int i = 0; i < kRounds; ++i) account->onMessage(accountEvent(i));
            ++finished;
        });

        int round = 0;
        while (finished.load() < 2 || Platform::TestLoop::hasPending()) {
            ++round;
            // Books and trade histories come and go, also of contracts that may be gone.
            try {
                books->acquire("com.BTC", "Dot01");
                trades->acquire("com.BTC");
                const std::string nextWeek = coins->getKeyBySymbol("com.BTCNextWeek");
                if (!nextWeek.empty()) {
                    books->acquire(nextWeek, "0usd");
                    books->acquire(nextWeek, "1usd");
                    trades->acquire(nextWeek);
                    books->release(nextWeek, "0usd");
                    books->release(nextWeek, "1usd");
                    trades->release(nextWeek);
                }
                books->release("com.BTC", "Dot01");
                trades->release("com.BTC");
            } catch (const OS::Exception&) {
                ADD_FAILURE() << "a listed coin refused its book";
            }
            // The account logs out and in, and takes turns being current.
            if (round % 7 == 0) accounts->logout(alice);
            if (round % 7 == 3) accounts->login("com", "racer", false, cookies);
            if (round % 5 == 0) {
                auto a = NData::AccountList::getInstance()->find(alice);
                if (a && a->isLoggedIn()) accounts->setCurrentAccount(a);
            }
            Platform::TestLoop::runUntilIdle();
            if (HasFailure()) break;
        }
    }
    Platform::TestLoop::runUntilIdle();
    // One ticker per coin, whatever the contract lists did meanwhile.
    EXPECT_EQ(tickers->size(), coins->size());
    EXPECT_FALSE(recorder.calls.empty());
    accounts->logout(alice);
}
