// The start-up load of the local store with 10,000 rows in every table: each table read
// through its reader and handed to its list or manager, as the start-up tasks do, plus the
// chart-template key store. Runs in a fresh application folder under /tmp.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/RawAccountManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/AppKeyStore.h"
#include "store/DbVersionList.h"
#include "store/PropertyManager.h"
#include "store/RawPropertyList.h"
#include "store/StorePaths.h"
#include "tests/support/StoreFiles.h"

using namespace Velmor;
using namespace Velmor::NData;
using Velmor::Bench::fillFiles;
using Velmor::Bench::kRows;

namespace {

// Coins, tickers and accounts are made once and kept for the whole run, while the lists, managers
// and key store declared inside the loop are built and destroyed within each timed iteration.
void BM_StartUpLoad(benchmark::State& state) {
    CoinList coins;
    TickerList tickers(coins);
    AccountList accounts;
    for (auto _ : state) {
        DbVersionList versions;
        RawAccountList logins;
        RawAccountManager loginManager(accounts, logins);
        // This list is a singleton that outlives the iteration, so it is emptied here; otherwise
        // rows of the previous pass would still be in it.
        RawPropertyList::getInstance()->clear();
        PropertyManager settings;
        RawPriceAlertList alerts(tickers, coins);
        DB::AppKeyStore templates;

        bool ok = versions.load(RawVersion::Query().query());
        // The load stands left of && so that it runs even after an earlier failure; with ok first,
        // one failed table would drop the later loads from the measured work.
        ok = loginManager.loadAccounts(RawAccount::Query().query()) && ok;
        ok = settings.loadProperties(RawProperty::Query().query()) && ok;
        ok = alerts.loadAlerts(RawPriceAlert::Query().query()) && ok;
        templates.setDataPath(DB::storeFilePath("config.db"));
        // A missing key gives the empty default and so counts as a failed load.
        ok = !templates.getValue("TEMPLATE_CONFIG_1", "").empty() && ok;
        if (!ok || versions.size() != kRows || logins.size() != kRows || alerts.size() != kRows)
            state.SkipWithError("load incomplete");
        benchmark::DoNotOptimize(alerts.getMaxId());
    }
    // Versions, logins, settings, alerts and templates count as five tables: at 10,000 rows each,
    // an iteration is 50,000 items.
    state.SetItemsProcessed(state.iterations() * kRows * 5);
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/velmor-bench-store-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    setenv("VELMOR_HOME", tmpl, 1);
    Platform::MessageLoopClock::useVirtualTime();
    // Must follow the setting of VELMOR_HOME, so that the rows are written to the fresh folder.
    fillFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::TestLoop::runUntilIdle();
    std::filesystem::remove_all(tmpl);
    return 0;
}
