// Hot paths of the market model on the push and UI threads.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "model/CoinList.h"
#include "model/OrderBook.h"
#include "model/Ticker.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

using namespace Velmor::NData;

namespace {
const int kLevels = 200;

std::shared_ptr<OrderBookItem> row(double price, double amount) {
    auto r = std::make_shared<OrderBookSpotItem>();
    r->setPrice(price);
    r->setAmount(amount);
    r->setPriceDecimals(2);
    r->formatAmount();
    return r;
}

// A full book of 200 bids and 200 asks at 0.01 steps.
void fullDepth(OrderBookItemList& depth, double amount) {
    for (int i = 0; i < kLevels; ++i) depth.bids.add(row(2500.00 - i * 0.01, amount));
    for (int i = 0; i < kLevels; ++i) depth.asks.add(row(2504.00 - i * 0.01, amount));
}
}  // namespace

// An update that changes every one of the 200 levels of each side, merged into a book of
// 200 levels a side, and the snapshot published. Rows are parsed beforehand: the parse is
// the decoder's cost, this measures the merge and the hand-over.
static void BM_MergeAndPublish200Levels(benchmark::State& state) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList depth;
    fullDepth(depth, 1.0);
    OrderBookItemList updates[2];
    fullDepth(updates[0], 2.0);
    fullDepth(updates[1], 3.0);
    int i = 0;
    for (auto _ : state) {
        bool ok = book.mergeAndPublish(depth, updates[i++ & 1], false);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_MergeAndPublish200Levels);

// A typical incremental update: a few changed levels near the top of the book.
static void BM_MergeAndPublishSmallUpdate(benchmark::State& state) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList depth;
    fullDepth(depth, 1.0);
    OrderBookItemList update;
    update.bids.add(row(2500.00, 2));
    update.bids.add(row(2499.985, 1));  // a new level
    update.bids.add(row(2499.98, 0));   // one gone
    update.asks.add(row(2503.50, 4));
    for (auto _ : state) {
        bool ok = book.mergeAndPublish(depth, update, false);
        benchmark::DoNotOptimize(ok);
        // Undo the insertion and deletion so every iteration merges the same change.
        OrderBookItemList undo;
        undo.bids.add(row(2499.985, 0));
        undo.bids.add(row(2499.98, 1));
        depth.mergeUpdate(undo, false);
    }
}
BENCHMARK(BM_MergeAndPublishSmallUpdate);

// The reader taking the newest snapshot and letting it go again.
static void BM_TakeSnapshot(benchmark::State& state) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList depth;
    fullDepth(depth, 1.0);
    book.publish(depth);
    for (auto _ : state) {
        auto snap = book.acquireLatestSnapshot();
        benchmark::DoNotOptimize(snap.get());
        book.releaseSnapshot();
    }
}
BENCHMARK(BM_TakeSnapshot);

// The rows a book window draws (20 a side, with their texts and running sums) made of a new
// snapshot: every row a new object with new strings.
static void BM_DrawnRowsOfANewSnapshot(benchmark::State& state) {
    OrderBookItemList depths[2];
    fullDepth(depths[0], 1.2345);
    fullDepth(depths[1], 123456.5);
    int i = 0;
    for (auto _ : state) {
        OrderBookItemList snapshot(depths[i++ & 1]);
        snapshot.accumulateBids(20);
        snapshot.accumulateAsks(20);
        for (int k = 0; k < 20; ++k) benchmark::DoNotOptimize(snapshot.bids.get(k).get());
        for (int k = kLevels - 20; k < kLevels; ++k) benchmark::DoNotOptimize(snapshot.asks.get(k).get());
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DrawnRowsOfANewSnapshot);

// The same rows of a snapshot handed out again, as the push client's snapshot pool does:
// rows nobody holds are remade in place.
static void BM_DrawnRowsOfAReusedSnapshot(benchmark::State& state) {
    OrderBookItemList depths[2];
    fullDepth(depths[0], 1.2345);
    fullDepth(depths[1], 123456.5);
    OrderBookItemList snapshot(depths[0]);
    int i = 0;
    for (auto _ : state) {
        snapshot.dropRows();
        snapshot.assignSnapshotOf(depths[i++ & 1]);
        snapshot.accumulateBids(20);
        snapshot.accumulateAsks(20);
        for (int k = 0; k < 20; ++k) benchmark::DoNotOptimize(snapshot.bids.get(k).get());
        for (int k = kLevels - 20; k < kLevels; ++k) benchmark::DoNotOptimize(snapshot.asks.get(k).get());
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DrawnRowsOfAReusedSnapshot);

// A pushed ticker payload: JSON parse and decoding into a ticker with its texts.
static void BM_ParseTicker(benchmark::State& state) {
    CoinList coins;
    const char* payload =
        R"({"buy":"2501.25","sell":"2501.90","high":"2560.00","low":"2480.10","last":"2501.30","vol":"12873.2841"})";
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(payload);
        SpotTicker t("cn.BTC");
        t.parse(d, coins);
        benchmark::DoNotOptimize(t.lastText.data());
    }
}
BENCHMARK(BM_ParseTicker);

int main(int argc, char** argv) {
    Velmor::Platform::MessageLoopClock::useVirtualTime();
    PropertyManager::getInstance();  // made on this (UI) thread; tickers read the rate
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
