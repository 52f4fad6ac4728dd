// Price-alert evaluation: one ticker change of a coin against all its active alerts (none
// of which goes off, so every alert is compared on every change), for a spot coin and for
// a contract whose CNY thresholds need the rate. Reported per alert.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "model/CoinList.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

void run(benchmark::State& state, const std::string& key, int kind) {
    const int n = static_cast<int>(state.range(0));
    CoinList coins;
    if (kind == COIN_FUTURES) coins.add(std::make_shared<Coin>(COIN_FUTURES, key));
    TickerList tickers(coins);
    RawPriceAlertList alerts(tickers, coins);
    alerts.loadAlerts(std::make_shared<RawPriceAlertList::Rows>());
    alerts.loaded = false;  // nothing to write: the manager is not attached here anyway
    for (int i = 0; i < n; ++i) {
        auto a = std::make_shared<RawPriceAlert>();
        a->id = i + 1;
        // Alerts of the coin interleaved with alerts of another coin.
        a->symbol = i % 2 ? key : std::string("cn.LTC");
        a->price = 1e9 + i;  // above-alerts that the price never reaches
        alerts.add(a);
    }
    const std::shared_ptr<Ticker> ticker = tickers.get(key);
    ticker->last = 5000;
    const int index = tickers.indexOf(ticker);
    for (auto _ : state) alerts.onTickerChanged(&tickers, index);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_alert"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpotTicker(benchmark::State& state) { run(state, "cn.BTC", COIN_SPOT); }
void BM_ContractTickerCny(benchmark::State& state) { run(state, "com.BTC0929", COIN_FUTURES); }
BENCHMARK(BM_SpotTicker)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ContractTickerCny)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/velmor-bench-alerts-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    setenv("VELMOR_HOME", tmpl, 1);
    Platform::MessageLoopClock::useVirtualTime();
    PropertyManager::getInstance()->setDouble("usdCnyRate", 6.8);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::TestLoop::runUntilIdle();
    std::filesystem::remove_all(tmpl);
    return 0;
}
