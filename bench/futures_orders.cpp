// Hot paths of the futures orders: the order form recomputes on every key the user types
// (UI thread), and an order-list reply is decoded on a pool thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "futures/FuturesEditor.h"
#include "futures/FuturesOrderDecoders.h"
#include "futures/FuturesOrderList.h"
#include "futures/FuturesTrailEditor.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/FuturesRequests.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

void listContracts() {
    static bool done = false;
    if (done) return;
    done = true;
    Platform::MessageLoopClock::useVirtualTime(1000000);
    PropertyManager::getInstance()->setDouble("usdCnyRate", 6.8);
    FuturesCoinSymbol list;
    FuturesCoinSymbolItem item;
    item.assign("2014092603401", "this_week");
    list.add(item);
    CoinList::getInstance()->updateBtcFuturesContracts(list);
    TickerList::getInstance()->get("com.BTC0926")->last = 2500;
    API::updateTradingRecordDecoders(&putFuturesOrderDecoders);
}

// A page of `n` orders as the order list reply carries them.
std::string ordersReply(int n) {
    std::string body = R"({"result":true,"orders":[)";
    for (int i = 0; i < n; ++i) {
        body += (i ? "," : "");
        body += R"({"amount":)" + std::to_string(1 + i % 50) + R"(,"bond":0.0123,"contractId":2014092603401,)" +
                R"("createdDate":)" + std::to_string(1411641600000LL + i * 60000LL) +
                R"(,"dealAmount":1,"fee":0.00012,"leverRate":10,"orderId":)" + std::to_string(1000000000 + i) +
                R"(,"price":601.25,"priceAvg":600.5,"status":)" + std::to_string(i % 4 - 1) +
                R"(,"symbol":0,"systemType":0,"type":)" + std::to_string(1 + i % 4) +
                R"(,"unitAmount":100,"closeProfit":0.00345})";
    }
    return body + "]}";
}

}  // namespace

// One typed price and one typed amount, each converted into its twin, with the texts the
// pane reads back after the notification.
static void BM_FuturesEditorEdit(benchmark::State& state) {
    listContracts();
    FuturesEditor editor;
    editor.setContract("com.BTC0926");
    editor.setAvailable(2);
    int n = 0;
    for (auto _ : state) {
        editor.setPrice(2500 + (n & 7));
        editor.setAmount(1 + (n++ & 15));
        benchmark::DoNotOptimize(editor.getAmountText());
        benchmark::DoNotOptimize(editor.getEquivalentAmountText());
        benchmark::DoNotOptimize(editor.getOpenableAmountText());
    }
}
BENCHMARK(BM_FuturesEditorEdit)->Unit(benchmark::kMicrosecond);

static void BM_FuturesTrailEditorEdit(benchmark::State& state) {
    listContracts();
    FuturesTrailEditor editor;
    editor.setContract("com.BTC0926");
    editor.setAmountUnit(1, L"\u0E3F");
    int n = 0;
    for (auto _ : state) {
        editor.setCallbackRange(0.5 + (n & 3));
        editor.setPrice(2400 + (n & 7));
        editor.setAmountInUnit(0.5 + (n++ & 15));
        benchmark::DoNotOptimize(editor.getAmountText());
        benchmark::DoNotOptimize(editor.getPriceText());
        benchmark::DoNotOptimize(editor.validate("1"));
    }
}
BENCHMARK(BM_FuturesTrailEditorEdit)->Unit(benchmark::kMicrosecond);

// The whole reply as the pool thread decodes it: parsing in place, the envelope, and 200
// orders as numbers. Each round parses a fresh copy of the body (the exchange hands over the
// body it received; the copy of ~53 KB stands for that and costs under a microsecond).
static void BM_DecodeTwoHundredFuturesOrders(benchmark::State& state) {
    listContracts();
    const std::string body = ordersReply(200);
    std::string received;
    for (auto _ : state) {
        received = body;
        auto reply = API::FuturesOrderRequest::decodeInPlace(received);
        benchmark::DoNotOptimize(reply->orders);
    }
    state.SetLabel("200 orders");
}
BENCHMARK(BM_DecodeTwoHundredFuturesOrders)->Unit(benchmark::kMicrosecond);

// The texts of one row of the order list, as the window writes them.
size_t readRow(const FuturesOrder& o) {
    return o.contractText().size() + o.leverRateText().size() + o.createdTimeText().size() + o.typeText().size() +
           o.amountText().size() + o.priceText().size() + o.dealAmountText().size() + o.priceAvgText().size() +
           o.bondText().size() + o.closeProfitText().size() + o.feeText().size() + o.statusText().size();
}

// Decoding, then the texts of the rows a window draws (30 of the 200), made on their first
// read: what a reply costs until the list shows.
static void BM_DecodeFuturesOrdersAndDrawnTexts(benchmark::State& state) {
    listContracts();
    const std::string body = ordersReply(200);
    const int drawn = static_cast<int>(state.range(0));
    std::string received;
    size_t sink = 0;
    for (auto _ : state) {
        received = body;
        auto reply = API::FuturesOrderRequest::decodeInPlace(received);
        const auto& list = static_cast<const FuturesOrderList&>(*reply->orders);
        for (int i = 0; i < drawn && i < list.size(); ++i) sink += readRow(*list.get(i));
    }
    benchmark::DoNotOptimize(sink);
    state.SetLabel("200 orders, texts of " + std::to_string(drawn) + " rows");
}
BENCHMARK(BM_DecodeFuturesOrdersAndDrawnTexts)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
