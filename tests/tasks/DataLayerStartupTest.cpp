// The data layer as the program starts and stops it: the start-up order, the local store's
// loads on a first and a second start, a damaged table, the explicit wipe, and a teardown
// (under the sanitizers) while push threads still deliver.
//
// Every scenario runs in a child process of its own with its own application folder, starts
// the data layer the way the program does, checks, and exits through the exit registry.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "chart/CChartManager.h"
#include "chart/TemplateConfigRegistry.h"
#include "core/ExitRegistry.h"
#include "core/Md5.h"
#include "core/Singleton.h"
#include "core/StaticHandlers.h"
#include "core/TaskManager.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/DataModel.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "store/AppKeyStore.h"
#include "store/DbVersionList.h"
#include "store/PropertyManager.h"
#include "store/RawVersion.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "spot/BorrowAccountList.h"
#include "tasks/LoadLocalDataTask.h"
#include "tasks/RemoveUserDataTask.h"
#include "tasks/SetAsideDataFilesTask.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/TestHome.h"
#include "tests/support/RawDb.h"
#include "tests/support/TestRoot.h"

using namespace Velmor;
using Velmor::Testing::ChildChecks;
using namespace Velmor::NData;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;

namespace {

const char* const kDatabases[] = {"config.db", "version.db", "default.db", "property.db", "myPA.db"};

std::string home() { return Velmor::Testing::testHome(); }
std::string dataFile(const std::string& name) { return Velmor::Testing::dataFilePath(name); }
bool exists(const std::string& path) { return Velmor::Testing::pathExists(path); }
std::string readFile(const std::string& path) { return Velmor::Testing::readWholeFile(path); }

// The application folder of a scenario. A child process runs its test again from the top, so
// the parent's choice travels to it in the environment and the child finds the same folder.
std::string scenarioHome() {
    if (const char* chosen = std::getenv("VELMOR_TEST_SCENARIO_HOME")) {
        setenv("VELMOR_HOME", chosen, 1);
        return chosen;
    }
    const char* base = std::getenv("VELMOR_HOME");
    std::string tmpl = std::string(base ? base : "/tmp") + "/startup-XXXXXX";
    if (!mkdtemp(&tmpl[0])) throw std::runtime_error("mkdtemp");
    setenv("VELMOR_TEST_SCENARIO_HOME", tmpl.c_str(), 1);
    setenv("VELMOR_HOME", tmpl.c_str(), 1);
    return tmpl;
}

// Gives the parent's own application folder back after a scenario.
struct ScenarioHome {
    std::string parentHome = std::getenv("VELMOR_HOME") ? std::getenv("VELMOR_HOME") : "";
    std::string path = scenarioHome();
    ~ScenarioHome() {
        unsetenv("VELMOR_TEST_SCENARIO_HOME");
        setenv("VELMOR_HOME", parentHome.c_str(), 1);
    }
};

// Runs the UI thread's posted work until `done` (push threads keep posting, so the loop is
// never idle while they run).
void pumpUntil(const std::function<bool()>& done) {
    for (long i = 0; !done(); ++i) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (i > 50000000) throw std::runtime_error("pumpUntil: never done");
    }
}

// The program's start-up of the data layer.
void startDataLayer() {
    MessageLoopClock::useVirtualTime(1000000);
    std::atexit(OS::runExitCallbacks);
    Testing::compositionRoot().startDataLayer();
}

// What the program's root put into the data layer's teardown, run as the program does.
void releaseDataLayer() { releaseDataModel(Testing::compositionRoot().dataModelSteps()); }

std::shared_ptr<TASK::LoadLocalDataTask> loadLocalData() {
    auto task = std::make_shared<TASK::LoadLocalDataTask>();
    OS::TaskManager::getInstance()->addTask(task);
    pumpUntil([&] { return task->getState() != OS::TASK_RUNNING; });
    return task;
}

int versionOf(const std::string& table) {
    RawVersion::Query query;
    const auto rows = query.query();
    if (!rows) return -100;
    for (int i = 0; i < rows->size(); ++i)
        if (rows->get(i)->name == table) return rows->get(i)->version;
    return -1;
}

// ---- first and second start ----

void firstStart() {
    ChildChecks c;
    startDataLayer();
    c.expect(exists(dataFile("config.db")), "the key store is open in the data folder after the start-up");
    const auto load = loadLocalData();
    c.expect(load->getState() == OS::TASK_SUCCEEDED, "the loads succeed on a first start");
    c.expect(load->getUnreadTables().empty(), "no table unread on a first start");
    for (const char* db : kDatabases) c.expect(exists(dataFile(db)), std::string(db) + " made");
    c.expect(versionOf("t_rawAccount") == 1 && versionOf("t_priceAlert") == 1, "versions saved as 1");
    c.expect(AccountList::getInstance()->isEmpty(), "no account remembered yet");
    c.expect(AccountManager::getInstance()->services.openPush && AccountManager::getInstance()->services.closePush &&
                 AccountManager::getInstance()->services.setPushSubscribed,
             "the account manager opens, closes and subscribes account push connections");
    const auto sites = SIO::ExchangeSioClientMap::peekInstance();
    c.expect(sites && sites->containsKey("com") && !sites->get("com")->getHandlers().empty() &&
                 sites->get("com")->getHandlers().front()->targets().requestSpotAccount,
             "the sites' connections are made, and their handlers deliver to the program's targets");
    Chart::TemplateConfigRegistry* templates = Chart::TemplateConfigRegistry::peekInstance();
    c.expect(templates != nullptr, "the start-up loads bring the chart templates in");
    c.expect(templates && FrameManager::getInstance()->addFrame("frame0", nullptr)->templateSlot == templates->getSlot(0),
             "a frame takes its template slot from the registry");
    // Chosen just before the end: the teardown writes it before the key store's last commit.
    if (templates) templates->setActiveLayout(0, 3);

    // What a user leaves behind: a remembered login, a setting, a price alert.
    AccountManager* accounts = AccountManager::getInstance();
    const std::string key = accounts->login("cn", "alice", true, std::make_shared<API::CookieStore>());
    accounts->setCurrentAccount(AccountList::getInstance()->get(key));
    c.expect(Account2SpotAccount::getInstance()->containsKey(key) && FuturesAccountList::getInstance()->find(key) &&
                 BorrowAccountList::getInstance()->find(key),
             "the new current account's spot, futures and borrow records are made by their managers");
    const std::shared_ptr<OS::Task> refresh = accounts->makeUserInfoTask(AccountList::getInstance()->get(key));
    c.expect(refresh && refresh->isInstanceOf(TASK::UserInfoRequestTask::classId),
             "the hourly refresh asks the exchange for the user information");
    PropertyManager::getInstance()->setInt64("showCurrencyType", 1);
    auto alert = std::make_shared<RawPriceAlert>();
    alert->id = 7;
    alert->symbol = "cn.BTC";
    alert->price = 4321.5;
    RawPriceAlertList::getInstance()->add(alert);
    TestLoop::runUntilIdle();  // the setting is saved one loop turn later

    releaseDataLayer();
    c.done();
}

void secondStart() {
    ChildChecks c;
    startDataLayer();
    const auto load = loadLocalData();
    c.expect(load->getState() == OS::TASK_SUCCEEDED && load->getUnreadTables().empty(),
             "the second start reads every table");
    AccountList* accounts = AccountList::getInstance();
    c.expect(accounts->size() == 1 && accounts->get(0)->getName() == "cn." + Util::md5String("alice"),
             "the remembered login is back as an account");
    c.expect(accounts->size() == 1 && !accounts->get(0)->isLoggedIn(), "remembered, not logged in");
    c.expect(PropertyManager::getInstance()->getInt64("showCurrencyType") == 1, "the setting is back");
    RawPriceAlertList* alerts = RawPriceAlertList::getInstance();
    c.expect(alerts->size() == 1 && alerts->get(0)->price == 4321.5 && alerts->get(0)->symbol == "cn.BTC",
             "the price alert is back");
    c.expect(versionOf("t_priceAlert") == 1, "versions stay 1");
    c.expect(Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->activeLayout == 3,
             "the chart layout chosen as the program ended is back");
    Chart::CChartManager::getInstance();
    releaseDataLayer();
    c.expect(Chart::CChartManager::peekInstance() == nullptr, "the chart manager went with the data layer");
    c.done();
}

// ---- a damaged table ----

void startWithDamagedTable() {
    ChildChecks c;
    startDataLayer();
    const auto load = loadLocalData();
    c.expect(load->getState() == OS::TASK_SUCCEEDED, "the start goes on past the damaged table");
    c.expect(load->getUnreadTables() == std::vector<std::string>{"t_rawAccount (default.db)"},
             "the damaged table is named");
    c.expect(load->getDamagedFiles() == std::vector<std::string>{"default.db"}, "its file is named as damaged");
    c.expect(AccountList::getInstance()->isEmpty(), "no account from the damaged table");
    c.expect(PropertyManager::getInstance()->getInt64("showCurrencyType") == 1,
             "the settings of the other file are read");
    c.expect(RawPriceAlertList::getInstance()->size() == 1, "the alerts of the other file are read");
    releaseDataLayer();
    c.done();
}

// A file that cannot be opened at all (here a folder stands where property.db should be)
// fails at every start, as one with rows the model refuses does: both are damaged, to be set
// aside. Every write to them would fail, run after run.
void startWithUnopenableAndRefusedTables() {
    ChildChecks c;
    startDataLayer();
    const auto load = loadLocalData();
    c.expect(load->getUnreadTables() ==
                 std::vector<std::string>{"t_rawKeyValue (property.db)", "t_priceAlert (myPA.db)"},
             "both tables are named as unread");
    c.expect(load->getDamagedFiles() == (std::vector<std::string>{"property.db", "myPA.db"}),
             "both files are damaged");
    releaseDataLayer();
    c.done();
}

// ---- the explicit wipe ----

void wipe() {
    ChildChecks c;
    startDataLayer();
    loadLocalData();
    mkdir(dataFile("keep").c_str(), 0700);
    std::ofstream(dataFile("keep/inside.txt")) << "x";
    auto task = std::make_shared<TASK::RemoveUserDataTask>();
    OS::TaskManager::getInstance()->addTask(task);
    c.expect(task->getState() == OS::TASK_SUCCEEDED, "the wipe succeeds");
    for (const char* db : kDatabases) c.expect(!exists(dataFile(db)), std::string(db) + " deleted");
    c.expect(exists(dataFile("keep/inside.txt")), "folders inside the data folder are left alone");
    releaseDataLayer();
    c.done();
}

// 2026-03-01 13:04:05 at the exchange: the time in the copies' names.
constexpr int64_t kSetAsideAt = 1772341445;

void setAsideNamedFiles() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    auto task = std::make_shared<TASK::SetAsideDataFilesTask>(
        std::vector<std::string>{"myPA.db", "../other.txt", "", "..", "absent.db"}, kSetAsideAt);
    OS::TaskManager::getInstance()->addTask(task);
    c.expect(task->getState() == OS::TASK_SUCCEEDED, "the setting aside succeeds");
    c.expect(task->getCopies().size() == 1 && task->getCopies()[0].file == "myPA.db" &&
                 task->getCopies()[0].copy == "myPA.db.damaged-20260301-130405",
             "only the damaged file of the data folder is moved, under a name with the exchange's time");
    c.expect(task->getNotMoved().empty(), "nothing stayed behind");
    // Damaged again within the same second: the first copy is not written over.
    std::ofstream(dataFile("myPA.db")) << "second";
    auto again = std::make_shared<TASK::SetAsideDataFilesTask>(std::vector<std::string>{"myPA.db"}, kSetAsideAt);
    OS::TaskManager::getInstance()->addTask(again);
    c.expect(again->getCopies().size() == 1 && again->getCopies()[0].copy == "myPA.db.damaged-20260301-130405-2",
             "a second copy of the same second gets a name of its own");
    c.done();
}

// config.db is the chart templates' key store: damaged, every template save would fail at
// every start. It is found by the start-up loads as a damaged table's file is, before the
// templates come in, and once set aside a new one takes the saves.
void startWithDamagedKeyStore() {
    ChildChecks c;
    startDataLayer();
    const auto load = loadLocalData();
    c.expect(load->getState() == OS::TASK_SUCCEEDED, "the start goes on past the damaged key store");
    c.expect(load->getDamagedFiles() == std::vector<std::string>{"config.db"}, "config.db is named as damaged");
    c.expect(Chart::TemplateConfigRegistry::peekInstance() == nullptr, "no templates come in from a damaged store");
    auto aside = std::make_shared<TASK::SetAsideDataFilesTask>(load->getDamagedFiles(), kSetAsideAt);
    OS::TaskManager::getInstance()->addTask(aside);
    auto again = std::make_shared<TASK::LoadLocalDataTask>(std::vector<std::string>{"config.db"});
    OS::TaskManager::getInstance()->addTask(again);
    pumpUntil([&] { return again->getState() != OS::TASK_RUNNING; });
    c.expect(again->getState() == OS::TASK_SUCCEEDED && again->getDamagedFiles().empty(),
             "the new key store is read");
    c.expect(Chart::TemplateConfigRegistry::peekInstance() != nullptr, "the templates come in");
    c.expect(DB::AppKeyStore::getInstance()->setValue("TEMPLATE_CONFIG_5", "", "saved"),
             "a template save goes into the new file");
    c.expect(RawPriceAlertList::getInstance()->size() == 1, "the other files were read once, and kept");
    releaseDataLayer();
    c.done();
}

void wipeWithoutDataFolder() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    auto task = std::make_shared<TASK::RemoveUserDataTask>();
    OS::TaskManager::getInstance()->addTask(task);
    c.expect(task->getState() == OS::TASK_SUCCEEDED, "nothing to wipe is a success");
    c.expect(!exists(home() + "/data"), "no folder made");
    c.done();
}

}  // namespace

TEST(DataLayerStartup, FirstStartInAnEmptyFolderThenASecondStartOverItsFiles) {
    ScenarioHome home;
    EXPECT_EXIT(firstStart(), ::testing::ExitedWithCode(0), "checks: all passed");
    EXPECT_EXIT(secondStart(), ::testing::ExitedWithCode(0), "checks: all passed");
}

// A table that cannot be read must not cost the user the rest of the data folder: the file is
// kept byte for byte, the table is named, the others are read.
TEST(DataLayerStartup, ADamagedTableIsReportedAndKeptAndTheOthersAreRead) {
    ScenarioHome home;
    EXPECT_EXIT(firstStart(), ::testing::ExitedWithCode(0), "checks: all passed");
    const std::string garbage(4096, '\x5a');
    std::ofstream(dataFile("default.db"), std::ios::binary | std::ios::trunc) << garbage;
    EXPECT_EXIT(startWithDamagedTable(), ::testing::ExitedWithCode(0),
                "t_rawAccount of default.db could not be read(.|\n)*checks: all passed");
    EXPECT_EQ(readFile(dataFile("default.db")), garbage);
    for (const char* db : kDatabases) EXPECT_TRUE(exists(dataFile(db))) << db;
}

TEST(DataLayerStartup, AFileThatCannotBeOpenedIsDamagedAsRefusedRowsAre) {
    ScenarioHome home;
    EXPECT_EXIT(firstStart(), ::testing::ExitedWithCode(0), "checks: all passed");
    ASSERT_EQ(std::remove(dataFile("property.db").c_str()), 0);
    ASSERT_EQ(mkdir(dataFile("property.db").c_str(), 0700), 0);
    {
        // Two alerts under one id: the list refuses its rows.
        Testing::RawDb db(dataFile("myPA.db"));
        db.exec("INSERT INTO t_priceAlert (id, symbol, compare, sound, flash, price, status) "
                "VALUES (7, 'cn.LTC', 0, 1, 1, 30, 0);");
    }
    EXPECT_EXIT(startWithUnopenableAndRefusedTables(), ::testing::ExitedWithCode(0),
                "t_rawKeyValue of property.db could not be read: the file is damaged or cannot be opened(.|\n)*checks: all "
                "passed");
}

// A damaged file's bytes stay beside it under a name with the time, its journal with them;
// nothing else of the folder, and nothing outside it, is touched.
TEST(DataLayerStartup, SettingDamagedFilesAsideKeepsTheirBytesAndJournalsBesideThem) {
    ScenarioHome scenario;
    EXPECT_EXIT(firstStart(), ::testing::ExitedWithCode(0), "checks: all passed");
    const std::string damaged = readFile(dataFile("myPA.db"));
    std::ofstream(dataFile("myPA.db-journal")) << "j";
    std::ofstream(home() + "/other.txt") << "x";
    EXPECT_EXIT(setAsideNamedFiles(), ::testing::ExitedWithCode(0), "checks: all passed");
    EXPECT_EQ(readFile(dataFile("myPA.db.damaged-20260301-130405")), damaged);
    EXPECT_EQ(readFile(dataFile("myPA.db.damaged-20260301-130405-journal")), "j");
    EXPECT_EQ(readFile(dataFile("myPA.db.damaged-20260301-130405-2")), "second");
    EXPECT_FALSE(exists(dataFile("myPA.db")));
    EXPECT_FALSE(exists(dataFile("myPA.db-journal")));
    for (const char* db : {"config.db", "version.db", "default.db", "property.db"}) EXPECT_TRUE(exists(dataFile(db))) << db;
    EXPECT_EQ(readFile(home() + "/other.txt"), "x");
}

TEST(DataLayerStartup, ADamagedKeyStoreIsFoundAtStartAndANewOneTakesTheTemplates) {
    ScenarioHome scenario;
    EXPECT_EXIT(firstStart(), ::testing::ExitedWithCode(0), "checks: all passed");
    const std::string garbage = "garbage" + std::string(4096, '\x5a');
    std::ofstream(dataFile("config.db"), std::ios::binary | std::ios::trunc) << garbage;
    EXPECT_EXIT(startWithDamagedKeyStore(), ::testing::ExitedWithCode(0),
                "appkey of config.db could not be read: the file is damaged(.|\n)*checks: all passed");
    EXPECT_EQ(readFile(dataFile("config.db.damaged-20260301-130405")), garbage);
}

TEST(DataLayerStartup, RemovingUserDataDeletesTheDataFilesOnlyWhenAsked) {
    ScenarioHome home;
    EXPECT_EXIT(wipe(), ::testing::ExitedWithCode(0), "checks: all passed");
}

TEST(DataLayerStartup, RemovingUserDataWithoutADataFolderDoesNothing) {
    ScenarioHome home;
    EXPECT_EXIT(wipeWithoutDataFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
}

// ---- order of creation and teardown, with push threads delivering ----

namespace {

// What a later subsystem's step makes, in the exit registry like the real objects; each
// tells on stderr whether the registry destroyed it in start-up order.
template <int N>
struct Marker : OS::Object, OS::Singleton<Marker<N>> {
    std::function<bool()> orderHolds;
    const char* name = "";
    ~Marker() override {
        std::fprintf(stderr, "%s destroyed %s\n", name, orderHolds() ? "in order" : "OUT OF ORDER");
    }
};

// Whether a delivery of each kind waits on the UI thread (plain globals: a delivery may run
// after the push threads' object is gone).
std::atomic<bool> depthPosted{false};
std::atomic<bool> tradesPosted{false};

// Stands for the sites' push connections: network threads that look order books and trade
// histories up (making the lists if need be) and publish snapshots into them, and post
// deliveries to the UI thread, until the map is destroyed.
struct PushThreads : OS::Object, OS::Singleton<PushThreads> {
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    std::vector<std::thread> threads;

    // One writer per ring, as each channel has one connection.
    void startConnecting() {
        threads.emplace_back([this] { deliverDepth(); });
        threads.emplace_back([this] { deliverTrades(); });
    }
    void deliverDepth() {
        rapidjson::Document depth;
        depth.Parse(R"({"buyDepthList":[["2500.5","1.25"],["2500","3"]],"sellDepthList":[["2502","0.5"]]})");
        while (!stop.load()) {
            OrderBookList* books = OrderBookList::getInstance();
            if (!books) break;
            if (auto book = books->find("cn.BTC.orderBook_Dot01"))
                if (book->publishSpotDepth(depth)) ++published;
            // As a push connection's handler does, one delivery waits on the UI thread at a
            // time: an unbounded stream of posts would bury the start-up's own messages.
            if (!depthPosted.exchange(true))
                OS::getPushDataHandler().post([] {
                    depthPosted = false;
                    if (OrderBookManager* m = OrderBookManager::peekInstance()) m->notifyChanged("cn.BTC.orderBook_Dot01");
                });
            std::this_thread::yield();
        }
    }
    void deliverTrades() {
        while (!stop.load()) {
            TradeHistoryList* trades = TradeHistoryList::getInstance();
            if (!trades) break;
            if (auto history = trades->find("cn.BTC.tradeHistory")) history->publishSnapshot(TradeHistoryItemList());
            if (!tradesPosted.exchange(true))
                OS::getPushDataHandler().post([] {
                    tradesPosted = false;
                    if (TradeHistoryManager* m = TradeHistoryManager::peekInstance()) m->notifyChanged("cn.BTC.tradeHistory");
                });
            std::this_thread::yield();
        }
    }
    ~PushThreads() override {
        stop = true;
        for (auto& t : threads) t.join();
        std::fprintf(stderr, "push threads joined, destroyed %s\n",
                     OS::TaskManager::isDestroyed() && ExchangeList::isDestroyed() && CoinList::isDestroyed() &&
                             !OrderBookList::isDestroyed() && !TradeHistoryList::isDestroyed()
                         ? "in order"
                         : "OUT OF ORDER");
    }
};

void runAndTearDownWhileDelivering() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    std::atexit(OS::runExitCallbacks);
    DataModelSteps& steps = Testing::compositionRoot().dataModelSteps();
    steps.set(DataModelStep::ExchangeSioClientMap, [] { PushThreads::getInstance()->startConnecting(); });
    steps.set(DataModelStep::AccountSioClientMap, [] {
        Marker<5>* m = Marker<5>::getInstance();
        m->name = "account push map";
        m->orderHolds = [] { return PushThreads::isDestroyed() && !OHLCDataMap::isDestroyed(); };
    });
    steps.set(DataModelStep::IndicatorManager, [] {
        Marker<9>* m = Marker<9>::getInstance();
        m->name = "indicator manager";
        m->orderHolds = [] {
            return OHLCDataMap::isDestroyed() && PropertyManager::isDestroyed() && OHLCDataManager::isDestroyed() &&
                   !TickerList::isDestroyed();
        };
    });
    Testing::compositionRoot().startDataLayer();
    // Filled here: the two push maps and the indicator manager's place; by the program: the
    // data folder, the indicator map, the spot account manager, the three spot order managers,
    // the futures lists and managers, the futures order managers and the eight lending steps.
    c.expect(steps.pending().empty(), "every step of the data layer is filled");
    loadLocalData();

    // The windows' use of the model while the push threads run.
    FrameManager::getInstance()->addFrame("frame0", nullptr);
    OrderBookManager::getInstance()->acquire("cn.BTC", "Dot01");
    TradeHistoryManager::getInstance()->acquire("cn.BTC");
    AccountManager* accounts = AccountManager::getInstance();
    accounts->setCurrentAccount(AccountList::getInstance()->get(
        accounts->login("com", "bob", true, std::make_shared<API::CookieStore>())));
    c.expect(FrameManager::getInstance()->getFrame("frame0")->coinKey == "com.BTC", "frame0 follows the account");
    pumpUntil([] { return PushThreads::getInstance()->published.load() >= 50; });

    releaseDataLayer();
    c.expect(FrameManager::getInstance() == nullptr && PriceAlertManager::getInstance() == nullptr &&
                 RawPriceAlertList::getInstance() == nullptr,
             "the teardown's objects are gone for good");
    // The push threads go on delivering until the exit registry destroys their map.
    const int seen = PushThreads::getInstance()->published.load();
    while (PushThreads::getInstance()->published.load() < seen + 50) std::this_thread::yield();
    c.done();
}

}  // namespace

namespace {

// The indicator steps of the start-up: both registries exist, and an indicator follows its
// K-line series from the first update of the coin on.
void indicatorsFollowTheKLines() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    std::atexit(OS::runExitCallbacks);
    Testing::compositionRoot().startDataLayer();
    // The bars come from the test, not from a site.
    OHLCDataManager::getInstance()->detach();
    c.expect(IndicatorMap::peekInstance() != nullptr && IndicatorManager::peekInstance() != nullptr,
             "the indicator registry and manager are made at start-up");
    const std::vector<DataModelStep> pending = Testing::compositionRoot().dataModelSteps().pending();
    for (DataModelStep step : {DataModelStep::IndicatorMap, DataModelStep::IndicatorManager})
        c.expect(std::find(pending.begin(), pending.end(), step) == pending.end(), "the indicator steps are not pending");
    c.expect(OHLCDataMap::getInstance()->groupUpdated.size() == 1, "the indicator manager listens to K-line updates first");
    std::string key = "cn.BTC.01m.MA(2:3:4:5)";
    IndicatorMap::getInstance()->addIndicator(key);
    const OHLCDataItem bars[] = {{60000, 1, 1, 1, 10, 1, 1, 1.0, false}, {120000, 1, 1, 1, 12, 1, 1, 1.0, false}};
    OHLCDataMap::getInstance()->get("cn.BTC.01m")->reload(bars, 2);
    OHLCDataMap::getInstance()->notifyUpdated("cn.BTC");
    c.expect(IndicatorMap::getInstance()->getIndicator(key)->getOutput(0)->evaluate(1) == 11,
             "the indicator is computed when its coin's K-lines change");
    IndicatorMap::getInstance()->removeIndicator(key);
    c.expect(OHLCDataMap::getInstance()->getUsers("cn.BTC") == 0, "removing the indicator releases its series");
    releaseDataLayer();
    c.done();
}

}  // namespace

TEST(DataLayerStartup, IndicatorsAreMadeAtStartAndFollowTheKLines) {
    ScenarioHome home;
    EXPECT_EXIT(indicatorsFollowTheKLines(), ::testing::ExitedWithCode(0), "checks: all passed\n");
}

TEST(DataLayerStartup, TearsDownInCreationOrderWhilePushThreadsDeliver) {
    ScenarioHome home;
    EXPECT_EXIT(runAndTearDownWhileDelivering(), ::testing::ExitedWithCode(0),
                "checks: all passed\n(.|\n)*push threads joined, destroyed in order\n"
                "account push map destroyed in order\nindicator manager destroyed in order\n");
}
