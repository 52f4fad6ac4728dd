// Hot paths of the futures model: the valuation that runs on every ticker of the main
// frame's currency (UI thread), and the decoding of a holding reply (pool thread).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/FuturesRequests.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

const char* const kBtcContracts[] = {"2014092603401", "2014100303402", "2014122603403"};
const char* const kLtcContracts[] = {"2014092612401", "2014100312402", "2014122612403"};
const char* const kTypes[] = {"this_week", "next_week", "quarter"};

FuturesCoinSymbol contracts(const char* const ids[3]) {
    FuturesCoinSymbol list;
    for (int i = 0; i < 3; ++i) {
        FuturesCoinSymbolItem item;
        item.assign(ids[i], kTypes[i]);
        list.add(item);
    }
    return list;
}

// One element of a holding reply: both sides of a contract with the members the exchange
// sends.
std::string holdingElement(const std::string& contractId, int symbol, int longs, int shorts) {
    const std::string l = std::to_string(longs), s = std::to_string(shorts);
    return R"({"positionid":1234567,"contractId":)" + contractId + R"(,"create_date":1411000000000,)" +
           R"("fixed_balance":0.5,"lever_rate":10,"status":1,"symbol":)" + std::to_string(symbol) +
           R"(,"unit_amount":)" + (symbol == 0 ? "100" : "10") + R"(,"buy_amount":)" + l +
           R"(,"buy_available_amount":)" + l + R"(,"buy_bond":0.1234,"buy_price_avg":501.25,"buy_price_cost":500.5,)" +
           R"("buy_profit":0.0123,"buy_profit_rate":12.5,"buy_profit_real":0.00123,"buy_unprofit_real":0.0211,)" +
           R"("fixed_buy_bond":0.125,"fixed_buy_flat_price":455.5,"fixed_buy_profit_rate":12.25,"fixed_buy_risk_rate":80,)" +
           R"("sell_amount":)" + s + R"(,"sell_available_amount":)" + s +
           R"(,"sell_bond":0.2,"sell_price_avg":510.75,"sell_price_cost":511,)" +
           R"("sell_profit":-0.01,"sell_profit_rate":-3.5,"sell_profit_real":-0.002,"sell_unprofit_real":-0.03,)" +
           R"("fixed_sell_bond":0.21,"fixed_sell_flat_price":560.25,"fixed_sell_profit_rate":-3.25,"fixed_sell_risk_rate":75})";
}

// A reply of `positions` positions of one coin: contracts with both sides held.
std::string holdingReply(const char* const ids[3], int symbol, int positions) {
    std::string body = R"({"result":true,"holding":[)";
    for (int i = 0; i < positions / 2; ++i)
        body += (i ? "," : "") + holdingElement(ids[i % 3], symbol, 1 + i, 2 + i);
    return body + "]}";
}

std::shared_ptr<FuturesPositionList> decoded(const std::string& body, const std::string& coin) {
    return std::static_pointer_cast<FuturesPositionList>(API::FuturesPositionRequest::decode(body, coin)->positions);
}

// The data layer of one current account with 20 BTC and 20 LTC positions in cross margin
// and the main frame on the BTC this-week contract.
struct CurrentAccount {
    std::shared_ptr<Account> account;

    CurrentAccount() {
        Platform::MessageLoopClock::useVirtualTime(1000000);
        PropertyManager::getInstance();
        CoinList& coins = *CoinList::getInstance();
        coins.updateBtcFuturesContracts(contracts(kBtcContracts));
        coins.updateLtcFuturesContracts(contracts(kLtcContracts));
        TickerList& tickers = *TickerList::getInstance();
        for (int i = 0; i < tickers.size(); ++i) tickers.get(i)->last = tickers.get(i)->getName().find("BTC") != std::string::npos ? 500 : 5;
        AccountManager& accounts = *AccountManager::getInstance();
        accounts.login("com", "bench", false, std::make_shared<API::CookieStore>());
        account = AccountList::getInstance()->get(makeAccountKey("com", "bench"));
        FuturesAccountList::getInstance();
        FuturesAccountManager& manager = *FuturesAccountManager::getInstance();
        FuturesPositionManager& positions = *FuturesPositionManager::getInstance();
        FrameManager::getInstance()->addFrame("frame0", nullptr)->setCoinKey("com.BTC0926");
        accounts.setCurrentAccount(account);
        std::shared_ptr<FuturesAccount> record = manager.getFuturesAccount(account);
        for (const char* id : kBtcContracts) record->btc.fixed.contracts.push_back(FixedContractRow{0, 1, 0.5, id, 0, 0, 0});
        API::updateTradingRecordDecoders(&putFuturesRecordDecoders);
        positions.onPositionsLoaded("BTC", account, decoded(holdingReply(kBtcContracts, 0, 20), "BTC"));
        positions.onPositionsLoaded("LTC", account, decoded(holdingReply(kLtcContracts, 1, 20), "LTC"));
    }
};

}  // namespace

// A ticker of the frame's currency changes: the current account's unrealised profits (fixed
// rows and cross) and held margin of both coins are recomputed over its 40 positions and the
// futures account list is told.
static void BM_RevalueFortyPositionsOnATicker(benchmark::State& state) {
    static CurrentAccount setup;
    TickerList& tickers = *TickerList::getInstance();
    std::shared_ptr<Ticker> ticker = tickers.get("com.BTC0926");
    const int index = tickers.indexOf(ticker);
    int notified = 0;
    FuturesAccountList& list = *FuturesAccountList::getInstance();
    OS::Subscription sub = list.replaced.subscribe([&](Util::List<std::shared_ptr<FuturesAccount>>*, const int&) { ++notified; });
    double price = 500;
    for (auto _ : state) {
        ticker->last = (price += 0.01);
        tickers.set(index, ticker);  // as a pushed ticker is delivered
    }
    if (notified != static_cast<int>(state.iterations())) state.SkipWithError("the valuation did not run on every ticker");
    const auto record = list.get(setup.account->getName());
    benchmark::DoNotOptimize(record->btc.cross.keepDeposit);
}
BENCHMARK(BM_RevalueFortyPositionsOnATicker)->Unit(benchmark::kMicrosecond);

// A holding reply of 40 positions (20 contracts' worth of elements, both sides held) decoded
// as the REST client does on its pool thread: JSON, envelope, positions and their texts.
static void BM_DecodeFortyPositionsReply(benchmark::State& state) {
    API::updateTradingRecordDecoders(&putFuturesRecordDecoders);
    const std::string body = holdingReply(kBtcContracts, 0, 40);
    for (auto _ : state) {
        auto r = API::FuturesPositionRequest::decode(body, "BTC");
        benchmark::DoNotOptimize(r);
    }
    auto r = API::FuturesPositionRequest::decode(body, "BTC");
    if (std::static_pointer_cast<FuturesPositionList>(r->positions)->size() != 40) state.SkipWithError("not 40 positions");
}
BENCHMARK(BM_DecodeFortyPositionsReply)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
