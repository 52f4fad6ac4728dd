// Positions and futures accounts are decoded on pool and push threads while the UI thread
// changes the lists their figures come from (contracts, tickers, settings, lever rates);
// the decoders read none of them, and what needs them is done on delivery. Run under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountSettingsManager.h"
#include "tests/futures/FuturesTestSupport.h"
#include "tests/support/JoiningThread.h"

using namespace FuturesTest;

TEST(FuturesDecodeThreads, DecodersRunBesideTheUiThreadsChanges) {
    listContracts();
    auto account = login("com", "threads");
    FuturesPositionManager& positions = *FuturesPositionManager::getInstance();
    positions.getPositions("BTC", account);

    const std::string rest = std::string(R"([{"contractId":)") + kBtcWeek +
                             R"(,"symbol":0,"lever_rate":10,"buy_amount":5,"buy_price_avg":500,"buy_price_cost":500,
                               "sell_amount":2,"sell_price_avg":510,"sell_price_cost":510,"buy_profit_real":0.1}])";
    const std::string push = std::string(R"({"positions":[{"contract_id":")") + kBtcWeek +
                             R"(","contractposition":"1","contractavgprice":"500","holdAmount":"5","margin":"0.1"}]})";
    const std::string info = R"({"bondType":1,"btc":{"balance":2,"accountRights":3},"btc_leverRate":20})";

    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0};
    // Decoded lists cross to the UI thread as the REST client and the push client hand them.
    std::mutex handedLock;
    std::vector<std::shared_ptr<FuturesPositionList>> handed;
    std::vector<Testing::JoiningThread> decoders;
    for (int t = 0; t < 2; ++t) {
        decoders.emplace_back(
            [&, t] {
                while (!stop.load()) {
                    auto doc = json(t == 0 ? rest : push);
                    auto list = t == 0 ? FuturesPositionList::decodeRest(&doc, "BTC")
                                       : FuturesPositionList::decodePush(doc, true, 1);
                    FuturesAccount record("temp");
                    record.decode(json(info));
                    {
                        std::lock_guard<std::mutex> g(handedLock);
                        handed.push_back(list);
                    }
                    ++decoded;
                }
            },
            [&] { stop = true; });
    }
    // Meanwhile the UI thread lists and delivers contracts, moves prices, switches the margin
    // mode and the lever rate, and applies what the decoders handed over.
    auto& settings = *AccountSettingsManager::getInstance();
    for (int i = 0; i < 300 || decoded.load() < 200; ++i) {
        if (i % 50 == 0)
            CoinList::getInstance()->updateBtcFuturesContracts(contractList({{kBtcQuarter, "quarter"}}));
        listContracts();
        setLast("com.BTC0926", 400 + i % 7);
        settings.setFuturesMarginMode(1 + i % 2, account->getName());
        FuturesAccountManager::getInstance()->setLeverRate(0, 10 + 10 * (i % 2), account);
        std::vector<std::shared_ptr<FuturesPositionList>> ready;
        {
            std::lock_guard<std::mutex> g(handedLock);
            ready.swap(handed);
        }
        for (const auto& list : ready) positions.onPositionPushed(list, account->getName(), true);
        if (i > 100000) break;
    }
    for (auto& d : decoders) d.join();
    EXPECT_GE(decoded.load(), 200);
    // Every position that arrived got the figures of its account on delivery.
    for (const auto& p : positions.getPositions("BTC", account)->positions()) {
        EXPECT_EQ(p->coinKey, "com.BTC0926");
        EXPECT_FALSE(p->positionKey.empty());
        EXPECT_DOUBLE_EQ(p->unitAmount, 100);
    }
}
