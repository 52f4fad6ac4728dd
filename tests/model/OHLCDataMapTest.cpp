// The K-line registry's user counting, and the manager that starts and stops the coins'
// adapters and re-applies the display settings to futures series.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "store/PropertyManager.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {

// Writes the registry's signals into one log, so a test can check their order as well as their
// number: + for acquired, ~ for updated, - for released. The handlers capture this, so the object
// must stay where it was built while they are subscribed.
struct Signals {
    std::vector<std::string> log;
    Velmor::OS::Subscription a, u, r;
    explicit Signals(OHLCDataMap& m) {
        a = m.groupAcquired.subscribe([this](OHLCDataMap&, const std::string& k) { log.push_back("+" + k); });
        u = m.groupUpdated.subscribe([this](OHLCDataMap&, const std::string& k) { log.push_back("~" + k); });
        r = m.groupReleased.subscribe([this](OHLCDataMap&, const std::string& k) { log.push_back("-" + k); });
    }
};

}  // namespace

// Users are counted per coin, whatever the period. 01m and 15m bring cn.BTC to 2, and only the
// step from 0 to 1 and the step from 1 to 0 are signalled. The 01w acquire after the last release
// therefore counts as a first user again.
TEST(OHLCDataMap, AnyPeriodCountsForTheCoinAndTheFirstAndLastUserAreTold) {
    OHLCDataMap m;
    Signals s(m);
    m.acquire("cn.BTC.01m");
    m.acquire("cn.BTC.15m");
    m.acquire("cn.LTC.01d");
    EXPECT_EQ(m.getUsers("cn.BTC"), 2);
    m.release("cn.BTC.01m");
    m.release("cn.BTC.15m");
    m.acquire("cn.BTC.01w");
    EXPECT_EQ(s.log, (std::vector<std::string>{"+cn.BTC", "+cn.LTC", "-cn.BTC", "+cn.BTC"}));
}

TEST(OHLCDataMap, BarsStayAfterTheLastReleaseAndGroupsAreNeverRemoved) {
    OHLCDataMap m;
    m.acquire("cn.BTC.01m");
    const OHLCDataItem b(1000, 1, 1, 1, 1, 1, 0, 1.0, false);
    m.get("cn.BTC.01m")->reload(&b, 1);
    const std::shared_ptr<OHLCData> live = m.get("cn.BTC.01m");
    m.release("cn.BTC.01m");
    // Both calls must return the same object, not an equal copy: whoever still holds the pointer
    // keeps seeing the series that the registry hands out.
    EXPECT_EQ(m.get("cn.BTC.01m"), live);
    EXPECT_EQ(live->getBuffer()->size(), 1);
    EXPECT_EQ(m.getGroups()->size(), 1);
}

// Without the floor a stray release would leave the count at -1, and the next acquire would
// not count as the first: the coin would never be loaded again.
TEST(OHLCDataMap, AStrayReleaseCannotHideTheNextFirstUser) {
    OHLCDataMap m;
    Signals s(m);
    // The count stays at 0 and nothing is signalled, so the log starts with the acquire below.
    m.release("cn.BTC.01m");  // never acquired
    m.acquire("cn.BTC.01m");
    m.release("cn.BTC.01m");
    m.release("cn.BTC.01m");  // one too many
    m.acquire("cn.BTC.01m");
    EXPECT_EQ(s.log, (std::vector<std::string>{"+cn.BTC", "-cn.BTC", "+cn.BTC"}));
    EXPECT_EQ(m.getUsers("cn.BTC"), 1);
}

// Two kinds of failure are kept apart. A key with too few parts throws std::out_of_range, while a
// key that is long enough but names no known group or series throws Exception.
TEST(OHLCDataMap, BadKeysAndUnknownSeries) {
    OHLCDataMap m;
    EXPECT_THROW(m.acquire("cn"), std::out_of_range);
    EXPECT_THROW(m.release(""), std::out_of_range);
    EXPECT_THROW(m.get("cn"), std::out_of_range);
    EXPECT_THROW(m.get("cn.BTC.01m"), Exception);  // no group
    // The first acquire creates the group, so from here on it is the series lookup that fails and
    // not the group lookup.
    m.acquire("cn.BTC.01m");
    EXPECT_THROW(m.get("cn.BTC.02m"), Exception);
    EXPECT_THROW(m.get("cn.BTC"), Exception);
    // findGroup() is the lookup that does not throw for an unknown coin; callers must check for
    // null.
    EXPECT_EQ(m.findGroup("cn.LTC"), nullptr);
    EXPECT_NE(m.findGroup("cn.BTC"), nullptr);
}

// ---- the manager ----

namespace {

// Records each call and adds a remark when the running flag does not fit. The plain "start" and
// "stop" lines expected below therefore also prove that the manager sets running before start()
// and clears it before stop().
struct FakeAdapter : OHLCDataAdapter {
    std::vector<std::string>* log;
    FakeAdapter(const std::string& key, std::vector<std::string>* l) : OHLCDataAdapter(key), log(l) {}
    void start() override { log->push_back("start " + getName() + (running ? "" : " (not running)")); }
    void stop() override { log->push_back("stop " + getName() + (running ? " (running)" : "")); }
};

// The manager keeps working with the map and the coin list, so it is declared after them: members
// are destroyed in reverse order, and the manager goes first.
struct KLineManager : ::testing::Test {
    ModelTest::Settings settings;
    CoinList coins;
    OHLCDataMap map;
    std::vector<std::string> log;
    int made = 0;
    OHLCDataManager manager{map, *PropertyManager::getInstance(), coins,
                            [this](const std::string& key, OHLCDataMap&) {
                                // Counts the adapters built, which tells a reused adapter from a
                                // new one with the same key.
                                ++made;
                                return std::make_shared<FakeAdapter>(key, &log);
                            }};
};

}  // namespace

// Releasing 01m logs nothing because 15m still uses the coin. The 05m acquire restarts the adapter
// that was stopped before, so three starts need only two adapters, one for cn.BTC and one for
// com.LTC.
TEST_F(KLineManager, FirstUserStartsAndLastUserStopsOneAdapterPerCoin) {
    map.acquire("cn.BTC.01m");
    map.acquire("cn.BTC.15m");
    map.release("cn.BTC.01m");
    map.release("cn.BTC.15m");
    map.acquire("cn.BTC.05m");
    map.acquire("com.LTC.01m");
    EXPECT_EQ(log, (std::vector<std::string>{"start cn.BTC", "stop cn.BTC", "start cn.BTC", "start com.LTC"}));
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(manager.getAdapter("cn.BTC")->running);
    EXPECT_EQ(manager.getAdapter("cn.LTC"), nullptr);
}

// A null factory is allowed: acquire and release still work, and no adapter can be found for the
// coin.
TEST(OHLCDataManager, WithoutAnAdapterFactoryCoinsAreLeftAsTheyAre) {
    CoinList coins;
    OHLCDataMap map;
    OHLCDataManager manager(map, *PropertyManager::getInstance(), coins, nullptr);
    map.acquire("cn.BTC.01m");
    EXPECT_EQ(manager.getAdapter("cn.BTC"), nullptr);
    map.release("cn.BTC.01m");
}

// Only futures contracts are converted; spot prices are never touched by the rate.
TEST_F(KLineManager, DisplaySettingsRecomputeOnlyContractSeries) {
    coins.updateBtcFuturesContracts(ModelTest::contracts({{"2014092603401", "this_week"}}));
    // A fatal check, because the rest of the test needs this contract in the coin list.
    ASSERT_TRUE(coins.contains("com.BTC0926"));
    map.acquire("cn.BTC.01m");
    map.acquire("com.BTC0926.01m");
    // Both series get the same bar, price 100 with volumes 0.5 and 50, so a later difference can
    // only come from how the manager treats the coin.
    for (const char* key : {"cn.BTC.01m", "com.BTC0926.01m"}) {
        const OHLCDataItem b(1000, 100, 100, 100, 100, 0.5, 50, 1.0, false);
        map.get(key)->reload(&b, 1);
        // Clears the mark left by the setup, so a later kOHLCReloaded must come from a settings
        // change.
        map.get(key)->markChanged(kOHLCUnchanged, 1);
    }
    // Subscribed after the two acquires, so the log holds updates only.
    Signals s(map);

    // Each of the two settings causes its own update. Once both are in place the contract shows
    // 100 * 6.5 = 650.
    settings.currency(1);
    settings.rate(6.5);
    EXPECT_DOUBLE_EQ(map.get("com.BTC0926.01m")->getBuffer()->last().close, 650);
    EXPECT_EQ(map.get("com.BTC0926.15m")->changeKind, kOHLCReloaded);
    EXPECT_DOUBLE_EQ(map.get("cn.BTC.01m")->getBuffer()->last().close, 100);
    EXPECT_EQ(map.get("cn.BTC.01m")->changeKind, kOHLCUnchanged);
    // One update per change, for the contract only.
    EXPECT_EQ(s.log, (std::vector<std::string>{"~com.BTC0926", "~com.BTC0926"}));

    s.log.clear();
    // The rate setting is still 6.5, but with currency 0 it is not applied, and the raw 100 comes
    // back.
    settings.currency(0);
    EXPECT_DOUBLE_EQ(map.get("com.BTC0926.01m")->getBuffer()->last().close, 100);

    // Shown in coins: the contract's first volume; in contracts: the second.
    settings.contracts(1);
    EXPECT_DOUBLE_EQ(map.get("com.BTC0926.01m")->getBuffer()->last().volume, 0.5);
    settings.contracts(0);
    EXPECT_DOUBLE_EQ(map.get("com.BTC0926.01m")->getBuffer()->last().volume, 50);
    EXPECT_DOUBLE_EQ(map.get("cn.BTC.01m")->getBuffer()->last().volume, 0.5);

    s.log.clear();
    // A property that is not a display setting must not cause a recompute or an update.
    PropertyManager::getInstance()->setString("activity_image", "x.jpg");  // code 3
    EXPECT_TRUE(s.log.empty());
}
