// The start-up load of the local store with 10,000 rows in every table: each table read
// through its reader and handed to its list or manager, as the start-up tasks do, plus the
// chart-template key store. Runs in a fresh application folder under /tmp.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

using namespace Velmor;
using namespace Velmor::NData;

namespace {

constexpr int kRows = 10000;

void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(DB::storeFilePath(file).c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Fills the five files once, with SQL's own row generator.
void fillFiles() {
    std::filesystem::create_directories(DB::dataFolderPath());
    const std::string n = std::to_string(kRows);
    const std::string series = "with recursive s(i) as (select 1 union all select i+1 from s where i<" + n + ") ";
    exec("version.db", "CREATE TABLE t_rawVersion ( id TEXT,name TEXT PRIMARY KEY,version INTEGER);" +
                           series + "insert into t_rawVersion select 't'||i, 't'||i, 1 from s;");
    exec("default.db",
         "CREATE TABLE t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name TEXT,login_name TEXT,"
         "login_count INTEGER,last_login_time INTEGER);" +
             series + "insert into t_rawAccount select 'cn.'||i, 'cn.'||i, 'cn', 'user'||i, i % 7, "
                      "1700000000 + (i * 7919) % 100000 from s;");
    exec("property.db", "CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT,value TEXT);" + series +
                            "insert into t_rawKeyValue select 'k'||i, 'k'||i, 'value '||i from s;");
    exec("myPA.db",
         "CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, sound Integer, flash "
         "Integer, price REAL, status Integer, price_unit Integer DEFAULT(2));" +
             series + "insert into t_priceAlert select i, case i % 4 when 0 then 'cn.BTC' when 1 then "
                      "'cn.LTC' when 2 then 'com.BTC' else 'com.LTC' end, i % 2, 1, 1, "
                      "1000 + (i * 7919) % 9000 + 0.25, 0, 1 from s;");
    exec("config.db",
         "create table appkey(dataindex integer primary key,key varchar(128),keysub varchar(128),keyvalue "
         "text);" +
             series + "insert into appkey(key,keysub,keyvalue) select 'TEMPLATE_CONFIG_'||i, '', "
                      "printf('%.200c', 'x') from s;");
}

void BM_StartUpLoad(benchmark::State& state) {
    CoinList coins;
    TickerList tickers(coins);
    AccountList accounts;
    for (auto _ : state) {
        DbVersionList versions;
        RawAccountList logins;
        RawAccountManager loginManager(accounts, logins);
        RawPropertyList::getInstance()->clear();
        PropertyManager settings;
        RawPriceAlertList alerts(tickers, coins);
        DB::AppKeyStore templates;

        bool ok = versions.load(RawVersion::Query().query());
        ok = loginManager.loadAccounts(RawAccount::Query().query()) && ok;
        ok = settings.loadProperties(RawProperty::Query().query()) && ok;
        ok = alerts.loadAlerts(RawPriceAlert::Query().query()) && ok;
        templates.setDataPath(DB::storeFilePath("config.db"));
        ok = !templates.getValue("TEMPLATE_CONFIG_1", "").empty() && ok;
        if (!ok || versions.size() != kRows || logins.size() != kRows || alerts.size() != kRows)
            state.SkipWithError("load incomplete");
        benchmark::DoNotOptimize(alerts.getMaxId());
    }
    state.SetItemsProcessed(state.iterations() * kRows * 5);
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/velmor-bench-store-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    setenv("VELMOR_HOME", tmpl, 1);
    Platform::MessageLoopClock::useVirtualTime();
    fillFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::TestLoop::runUntilIdle();
    std::filesystem::remove_all(tmpl);
    return 0;
}
