// Hot paths of the spot trading model on the UI thread: every keystroke in an order form
// recomputes the dependent values and notifies the panel; every ticker change revalues the
// current account's balances and notifies the account bar.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "model/Account2Maps.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderEditorBuy.h"
#include "spot/SpotOrderEditorSell.h"
#include "spot/SpotOrderEditorTrigger.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

// A panel's listener: re-reads what it shows.
template <typename Editor>
OS::Subscription panel(Editor& e, double& sink) {
    return e.listeners.subscribe([&e, &sink](const SpotOrderEditorBase::EEditorType&) {
        sink += e.getAmount() + e.getTotal() + static_cast<double>(e.getErrorText().size());
    });
}

}  // namespace

// Edits one entry of a form back and forth between two values, with a panel listening.
template <typename Editor, typename Value>
void editBetween(benchmark::State& state, Editor& e, void (Editor::*set)(Value), Value a, Value b) {
    double sink = 0;
    OS::Subscription s = panel(e, sink);
    const Value values[2] = {a, b};
    int i = 0;
    for (auto _ : state) (e.*set)(values[i++ & 1]);
    benchmark::DoNotOptimize(sink);
}

// A limit buy with a total: each new price derives the amount and the percent.
static void BM_BuyPriceEdit(benchmark::State& state) {
    SpotOrderEditorBuy e(100000, 1);
    e.setPrice(2500);
    e.setTotal(5000);
    editBetween(state, e, &SpotOrderEditorBuy::setPrice, 2500.5, 2499.5);
}
BENCHMARK(BM_BuyPriceEdit);

// A limit buy with a price: each new amount is rounded to 4 decimals and derives the total.
static void BM_BuyAmountEdit(benchmark::State& state) {
    SpotOrderEditorBuy e(100000, 1);
    e.setPrice(2500);
    editBetween(state, e, &SpotOrderEditorBuy::setAmount, 1.23456, 2.34567);
}
BENCHMARK(BM_BuyAmountEdit);

// A limit sell with an amount: each new price derives the total and the percent.
static void BM_SellPriceEdit(benchmark::State& state) {
    SpotOrderEditorSell e(10, 1);
    e.setPrice(2500);
    e.setAmount(2);
    editBetween(state, e, &SpotOrderEditorSell::setPrice, 2500.5, 2499.5);
}
BENCHMARK(BM_SellPriceEdit);

// A limit sell with a price: each new amount derives the total and checks the balance.
static void BM_SellAmountEdit(benchmark::State& state) {
    SpotOrderEditorSell e(10, 1);
    e.setPrice(2500);
    editBetween(state, e, &SpotOrderEditorSell::setAmount, 1.5, 2.5);
}
BENCHMARK(BM_SellAmountEdit);

// The slider of a buy form: total, amount and notification.
static void BM_BuyPercentEdit(benchmark::State& state) {
    SpotOrderEditorBuy e(100000, 1);
    e.setPrice(2500);
    editBetween(state, e, &SpotOrderEditorBuy::setPercent, 25, 75);
}
BENCHMARK(BM_BuyPercentEdit);

// The limit part of a trigger buy: a new total derives the amount and checks balance and
// coin minimum.
static void BM_TriggerBuyTotalEdit(benchmark::State& state) {
    SpotOrderEditorBuyTrigger e(100000, 1);
    e.coin = "BTC";
    e.setTriggerMode(SpotOrderEditorTrigger::LIMIT_MODE);
    e.setPrice(2500);
    editBetween<SpotOrderEditorTrigger>(state, e, &SpotOrderEditorTrigger::setTotal, 5000.0, 6000.0);
}
BENCHMARK(BM_TriggerBuyTotalEdit);

// A pushed BTC ticker entering the ticker list while an account is current: the manager
// revalues the account's balances and the account bar's listener is notified.
static void BM_RevalueOnTickerChange(benchmark::State& state) {
    auto* accounts = AccountManager::getInstance();
    accounts->login("cn", "bench-trader", false, std::make_shared<API::CookieStore>());
    auto account = AccountList::getInstance()->get(makeAccountKey("cn", "bench-trader"));
    SpotAccountManager* manager = SpotAccountManager::getInstance();
    accounts->setCurrentAccount(account);
    manager->requestSpotAccount(account);
    auto response = std::make_shared<API::GetAssetsResponse>();
    response->assets.cash.tradeAvailable = 100000;
    response->assets.btc.tradeAvailable = 3.5;
    response->assets.ltc.tradeAvailable = 120;
    response->assets.btc.tradeBorrowed = 0.5;
    manager->onAssetsLoaded(response, account);

    std::wstring shown;
    OS::Subscription bar = Account2SpotAccount::getInstance()->replaced.subscribe(
        [&shown](Util::Map<std::string, std::shared_ptr<SpotAccount>>* map, const std::string& key) {
            const auto spot = map->get(key);
            shown = spot->totalText;
        });
    std::shared_ptr<Ticker> tickers[2];
    for (int k = 0; k < 2; ++k) {
        tickers[k] = std::make_shared<SpotTicker>("cn.BTC");
        tickers[k]->last = 2500 + k;
    }
    TickerList* list = TickerList::getInstance();
    int i = 0;
    for (auto _ : state) list->applySpotTicker(tickers[i++ & 1]);
    benchmark::DoNotOptimize(shown.data());
    accounts->clearCurrentAccount();
}
BENCHMARK(BM_RevalueOnTickerChange);

int main(int argc, char** argv) {
    char dir[] = "/tmp/velmor-bench-spot-XXXXXX";
    if (!mkdtemp(dir)) return 2;
    setenv("VELMOR_HOME", dir, 1);
    const std::string sites = std::string(dir) + "/sites.conf";
    std::ofstream(sites) << "cn 127.0.0.1 127.0.0.1\ncom 127.0.0.1 127.0.0.1\n";
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    Velmor::Platform::MessageLoopClock::useVirtualTime();
    PropertyManager::getInstance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
