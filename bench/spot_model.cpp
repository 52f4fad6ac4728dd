// Hot paths of the spot trading model on the UI thread: every keystroke in an order form
// recomputes the dependent values and notifies the panel; every ticker change revalues the
// current account's balances and notifies the account bar.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <rapidjson/document.h>
#include <memory>
#include <string>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "model/Account2Maps.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOcoOrder.h"
#include "spot/SpotOrderPendingManager.h"
#include "spot/SpotTWAPOrder.h"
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

// A reply's page of 200 strategy orders, already parsed by the REST client: every order
// decoded into the reply's list (on the pool thread, before the UI sees it). With
// readTexts, every display text of every order is read too, as a window showing all 200
// rows would.
template <typename List>
static void decodePage(benchmark::State& state, const std::string& element, bool readTexts) {
    std::string json = "{\"result\":true,\"list\":[";
    for (int i = 0; i < 200; ++i) {
        if (i) json += ",";
        json += "{\"id\":" + std::to_string(900000000 + i) + ",\"createdDate\":" + std::to_string(1772323200000LL + i * 1000) +
                "," + element + "}";
    }
    json += "]}";
    rapidjson::Document d;
    d.Parse(json.c_str());
    size_t n = 0;
    for (auto _ : state) {
        auto list = std::make_shared<List>();
        list->parseJsonArray(d["list"]);
        if (readTexts)
            for (int i = 0; i < list->size(); ++i) n += list->get(i)->statusText().size();
        n += static_cast<size_t>(list->size());
    }
    benchmark::DoNotOptimize(n);
}

static const char* kTWAPElement = R"("type":1,"tradeValue":5000.5,"priceRange":0.005,"orderRatio":0.25,
    "singleMax":1000,"protePrice":6500.25,"orderInterval":30,"dealValue":1234.5678,"status":1)";
static const char* kOcoElement = R"("type":2,"symbol":0,"status":1,"openAmount":1.23456,
    "spTriggerPrice":7000.5,"spPrice":7001.25,"slTriggerPrice":6000.75,"slPrice":5999.5)";

static void BM_DecodeTWAPPage200(benchmark::State& state) { decodePage<SpotTWAPOrderList>(state, kTWAPElement, false); }
BENCHMARK(BM_DecodeTWAPPage200)->Unit(benchmark::kMicrosecond);
static void BM_DecodeTWAPPage200AndShowAll(benchmark::State& state) {
    decodePage<SpotTWAPOrderList>(state, kTWAPElement, true);
}
BENCHMARK(BM_DecodeTWAPPage200AndShowAll)->Unit(benchmark::kMicrosecond);
static void BM_DecodeOcoPage200(benchmark::State& state) { decodePage<SpotOcoOrderList>(state, kOcoElement, false); }
BENCHMARK(BM_DecodeOcoPage200)->Unit(benchmark::kMicrosecond);

// One pushed change of an open order (the last of 1,000, the longest search) applied to the
// stored list, with a pending-orders window listening.
static void BM_PushOrderChangeInto1000(benchmark::State& state) {
    auto* accounts = AccountManager::getInstance();
    accounts->login("cn", "bench-orders", false, std::make_shared<API::CookieStore>());
    auto account = AccountList::getInstance()->get(makeAccountKey("cn", "bench-orders"));
    accounts->logout(account->getName());  // logged out: the list loads nothing
    auto* manager = SpotOrderPendingManager::getInstance();
    auto list = manager->requestOrders(account, "BTC");
    auto make = [](int id, double dealt) {
        rapidjson::Document d;
        const std::string json = "{\"orders_id\":" + std::to_string(id) +
                                 ",\"type\":\"buy\",\"amount\":2,\"deal_amount\":" + std::to_string(dealt) +
                                 ",\"rate\":6500,\"avg_rate\":6500,\"status\":1,\"createDate\":1772323200000}";
        d.Parse(json.c_str());
        return SpotOrder::fromJson(d, std::wstring(L"¥"));
    };
    auto page = std::make_shared<SpotOrderList>();
    for (int i = 0; i < 1000; ++i) page->add(make(i, 0));
    manager->onOrdersLoaded(account, 1, page);
    size_t shown = 0;
    OS::Subscription window = list->replaced.subscribe(
        [&shown](Util::List<std::shared_ptr<SpotOrder>>* l, const int& i) { shown += l->get(i)->unfilledAmount.size(); });
    const std::shared_ptr<SpotOrder> pushes[2] = {make(999, 0.5), make(999, 1.5)};
    int i = 0;
    for (auto _ : state) manager->putOrder(account, "BTC", pushes[i++ & 1]);
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_PushOrderChangeInto1000);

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
