// A push-thread writer against UI-thread readers: merged depth and trades published at
// about 10 kHz while the reader takes snapshots, fills cumulative sums and the UI thread
// adds and removes books in the list the writer looks its book up in. Run under
// ThreadSanitizer as well: the check is that it stays clean.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/Ticker.h"
#include "model/TradeHistoryList.h"
#include "tests/model/TestSupport.h"
#include "tests/support/JoiningThread.h"

using namespace Velmor::NData;
using Velmor::Testing::JoiningThread;

namespace {
std::shared_ptr<OrderBookItem> row(double price, double amount) {
    auto r = std::make_shared<OrderBookSpotItem>();
    r->setPrice(price);
    r->setAmount(amount);
    r->setPriceDecimals(2);
    r->formatAmount();
    return r;
}
}  // namespace

TEST(ModelConcurrency, WriterAtTenKilohertzAgainstAReader) {
    OrderBookList books;
    TradeHistoryList histories;
    books.add(std::make_shared<OrderBook>("cn.BTC.orderBook_Dot01"));
    histories.add(std::make_shared<TradeHistory>("cn.BTC.tradeHistory"));

    const int kWrites = 3000;
    std::atomic<bool> done{false};
    std::atomic<int> published{0};
    JoiningThread writer([&] {
        OrderBookItemList depth;  // the channel's depth
        TradeHistoryItemList trades;
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrites; ++i) {
            auto book = books.find("cn.BTC.orderBook_Dot01");
            auto history = histories.find("cn.BTC.tradeHistory");
            OrderBookItemList update;
            update.bids.add(row(100 - (i % 50), 1 + i % 7));
            update.asks.add(row(200 + (i % 50), 1 + i % 5));
            if (book && book->mergeAndPublish(depth, update, i % 500 == 0)) ++published;
            rapidjson::Document batch;
            batch.Parse(R"([["2500.5","1.25","10:00:00","1"]])");
            trades.addFromJson(batch, true, true);
            if (history) history->publish(trades);
            next += std::chrono::microseconds(100);
            std::this_thread::sleep_until(next);
        }
        done = true;
    });

    auto book = books.get("cn.BTC.orderBook_Dot01");
    auto history = histories.get("cn.BTC.tradeHistory");
    int reads = 0, churn = 0;
    std::shared_ptr<OrderBookItemList> previous;
    // A wrong snapshot is reported once, and the reader stops there; the writer ends by
    // itself and is joined whatever happens.
    while (!done.load() && !HasFailure()) {
        {
            OrderBook::ScopedSnapshot s(*book);
            if (s) {
                s->accumulateBids(10);
                s->accumulateAsks(10);
                s->accumulatedLevels = 10;
                const auto& bids = s->bids.rows();
                for (size_t i = 1; i < bids.size() && !HasFailure(); ++i) {
                    EXPECT_GT(bids[i - 1]->getPrice(), bids[i]->getPrice()) << "row " << i;
                    if (i < 10) {
                        EXPECT_DOUBLE_EQ(bids[i]->getCumulativeAmount(),
                                         bids[i - 1]->getCumulativeAmount() + bids[i]->getAmount())
                            << "row " << i;
                    }
                }
                ++reads;
            }
        }
        (void)book->getLevel(1);
        {
            TradeHistory::ScopedSnapshot t(*history);
            if (t) EXPECT_LE(t->rows.size(), TRADE_HISTORY_CAPACITY);
        }
        // The UI thread changes the lists the writer looks its targets up in.
        const std::string key = "cn.LTC.orderBook_Dot" + std::to_string(churn++ % 3);
        if (books.contains(key))
            books.removeByName(key);
        else
            books.add(std::make_shared<OrderBook>(key));
    }
    writer.join();
    EXPECT_GT(reads, 0);
    // A lagging reader costs snapshots, never all of them. How many depends on scheduling
    // (sanitizers, a loaded 2-core machine), so only starvation counts as a failure.
    EXPECT_GT(published.load(), 0);
    // The newest snapshot is complete after the writer stopped.
    OrderBook::ScopedSnapshot last(*book);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->bids.isEmpty());
}

// Push decoders read the coin list and the display settings while the UI thread changes
// both: contracts come and go, the rate and the currency switch. Every decode sees one
// consistent value of each, and ThreadSanitizer stays clean.
TEST(ModelConcurrency, DecodersReadCoinsAndSettingsWhileTheUiThreadChangesThem) {
    ModelTest::Settings settings;
    settings.rate(7.0);  // one of the two rates the UI thread switches between, from the start
    CoinList coins;
    FuturesCoinSymbol quarter;
    FuturesCoinSymbolItem item;
    item.assign("2014122603403", "quarter");
    quarter.add(item);

    const int kDecodes = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> wrongText{0};
    JoiningThread decoder([&] {
        auto ticker = ModelTest::json(R"({"buy":1,"sell":1,"high":1,"low":1,"last":"10.0"})");
        auto depth = ModelTest::json(R"({"buyDepthList":[[400.26,2,0.5]]})");
        auto trades = ModelTest::json(R"([["400.00","10","t","1"]])");
        for (int i = 0; i < kDecodes; ++i) {
            SpotTicker spot("cn.BTC");
            spot.parse(ticker, coins);
            if (spot.lastConvertedText != L"65.00" && spot.lastConvertedText != L"70.00") ++wrongText;
            try {
                FuturesTicker contract("com.BTC1226");
                contract.parse(ticker, coins);
            } catch (const Velmor::OS::Exception&) {
                // the contract was out of the list at that moment
            }
            auto rows = OrderBookItemList::parseFutures(depth, 2);
            const std::wstring f = rows->bids.get(0)->getPriceFractionText();
            if (f != L".26" && f != L".3") ++wrongText;
            TradeHistoryItemList list;
            list.addFromJson(trades, true, false);
            const std::wstring cny = list.rows.get(0)->getPriceText(1);
            if (cny != L"2600.0" && cny != L"2800.0") ++wrongText;
        }
        done = true;
    });
    for (int round = 0; !done.load(); ++round) {
        if (round % 2)
            coins.updateBtcFuturesContracts(quarter);
        else
            coins.updateBtcFuturesContracts(FuturesCoinSymbol());
        settings.rate(round % 3 ? 6.5 : 7.0);
        settings.currency(round % 2);
    }
    decoder.join();
    EXPECT_EQ(wrongText.load(), 0);
}
