// Positions, futures accounts, futures orders and borrows are decoded on pool and push threads
// while the UI thread changes the lists their figures come from (contracts, tickers,
// settings, lever rates); the decoders read none of them, and what needs them (the texts
// among it) is done on the UI thread. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderList.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountSettingsManager.h"
#include "spot/Borrow.h"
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

// Futures orders and borrows are decoded on pool and push threads into new records that the UI
// thread then reads: the decoders fill numbers only, and every text is made on the UI thread
// on its first read, while the UI thread also changes what the texts depend on (the coin
// list, the exchange rate) and remakes the texts of records it already showed.
TEST(FuturesDecodeThreads, RecordTextsAreMadeOnlyOnTheUiThread) {
    listContracts();
    const std::string orders = std::string(R"([{"amount":3,"contractId":)") + kBtcWeek +
                               R"(,"createdDate":1411641600000,"orderId":5,"price":600,"priceAvg":601,"status":1,
                                 "symbol":0,"type":2,"unitAmount":100,"leverRate":10,"fee":0.0001}])";
    const std::string push = std::string(R"({"orderid":6,"contract_id":")") + kLtcWeek +
                             R"(","price":"25","amount":"2","unit_amount":"10","lever_rate":"20","status":"0"})";
    const std::string borrows = R"([{"id":7,"createdDate":1483064430123,"amount":0.5,"interest":0.01,"status":1}])";

    // A fixed number of rounds per decoder: the UI thread's share of the work is the larger,
    // so decoders running freely would only pile records up.
    constexpr int kRounds = 150;
    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0};
    std::mutex handedLock;
    std::vector<std::shared_ptr<FuturesOrder>> handedOrders;
    std::vector<std::shared_ptr<BorrowList>> handedBorrows;
    std::vector<Testing::JoiningThread> decoders;
    for (int t = 0; t < 2; ++t) {
        decoders.emplace_back(
            [&, t] {
                for (int round = 0; round < kRounds && !stop.load(); ++round) {
                    std::vector<std::shared_ptr<FuturesOrder>> made;
                    auto borrowList = std::make_shared<BorrowList>();
                    if (t == 0) {
                        auto doc = json(orders);
                        made = FuturesOrderList::decodeRest(&doc)->orders();
                        borrowList->parseJsonArray(json(borrows));
                    } else {
                        made.push_back(FuturesOrder::decodePush(json(push)));
                    }
                    std::lock_guard<std::mutex> g(handedLock);
                    handedOrders.insert(handedOrders.end(), made.begin(), made.end());
                    handedBorrows.push_back(borrowList);
                    ++decoded;
                }
            },
            [&] { stop = true; });
    }
    Settings settings;
    std::vector<std::shared_ptr<FuturesOrder>> shown;
    size_t orderTexts = 0, borrowTexts = 0;
    for (int i = 0, finished = 0; !finished; ++i) {
        if (i % 50 == 0)
            CoinList::getInstance()->updateBtcFuturesContracts(contractList({{kBtcQuarter, "quarter"}}));
        listContracts();
        settings.rate(6 + i % 3);
        std::vector<std::shared_ptr<FuturesOrder>> readyOrders;
        std::vector<std::shared_ptr<BorrowList>> readyBorrows;
        {
            // Every round hands its records over before it counts: once all are counted,
            // this takes the last of them.
            std::lock_guard<std::mutex> g(handedLock);
            finished = decoded.load() == 2 * kRounds;
            readyOrders.swap(handedOrders);
            readyBorrows.swap(handedBorrows);
        }
        for (const auto& o : readyOrders) {
            EXPECT_FALSE(o->hasTexts());
            if (o->symbol == kUnknownFuturesSymbol) o->resolveCoin();
            o->formatValueText(1 + i % 2, L"\u00A5");
            o->formatAmountText(1, L"x");
            orderTexts += o->contractText().size() + o->priceText().size() + o->amountText().size() +
                          o->createdTimeText().size() + o->typeText().size();
            shown.push_back(o);
        }
        for (const auto& list : readyBorrows)
            for (int k = 0; k < list->size(); ++k) {
                const std::shared_ptr<Borrow> b = list->get(k);
                EXPECT_FALSE(b->hasTexts());
                borrowTexts += b->createdShortText().size() + b->amountText().size() + b->remainingText().size();
            }
        // Shown records are remade on the UI thread while new ones are decoded.
        if (shown.size() > 50) {
            for (const auto& o : shown) {
                o->updateTexts();
                orderTexts += o->statusText().size();
            }
            shown.clear();
        }
    }
    for (auto& d : decoders) d.join();
    EXPECT_EQ(decoded.load(), 2 * kRounds);
    EXPECT_GT(orderTexts, 0u);
    EXPECT_GT(borrowTexts, 0u);
}
