// The two site connections against the loopback exchange over TLS: announcements and
// subscriptions, the model driving the on-demand channels, and a connection kept through
// server restarts, silences, closes and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/TaskManager.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/CloseAllSioClientsTask.h"
#include "push/CloseSioClientTask.h"
#include "push/ExchangeSioClientMap.h"
#include "rest/transport/HttpsExchange.h"
#include "store/PropertyManager.h"
#include "tests/push/PushTestSupport.h"

using namespace Velmor;
using namespace Velmor::SIO;
using namespace PushTest;

namespace {

class SiteConnectionTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        map = std::make_unique<ExchangeSioClientMap>();
        map->build();
        NData::MarketChannels::install(map.get());
    }
    void TearDown() override {
        NData::MarketChannels::install(nullptr);
        map.reset();
        SioClient::setReconnectPolicy(testPolicy);
        SimTest::TearDown();
    }

    SioClient& cn() { return *map->get("cn"); }
    SioClient& com() { return *map->get("com"); }
    bool bothOpen() { return cn().getState() == SIO_OPEN && com().getState() == SIO_OPEN; }
    // Opened, announced and subscribed on both sites (2 + 1 events on cn, 14 + 1 on com).
    void openBoth() {
        ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
        waitSim("\"connected\":2,\"events\":18");
    }

    static std::vector<std::string> eventTexts(const std::vector<SentEvent>& events) {
        std::vector<std::string> out;
        for (const SentEvent& e : events) out.push_back(e.event + " " + e.arg);
        return out;
    }

    std::unique_ptr<ExchangeSioClientMap> map;
    const SioClient::ReconnectPolicy testPolicy = SioClient::reconnectPolicy();
};

// The announcement, then the channels subscribed from the start in ascending key order.
std::vector<std::string> expectedOpening(const std::string& site) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const MarketChannelRow& row : kMarketChannelTable)
        if (row.subscribed && site == row.site) rows.emplace_back(row.key, row.channel);
    std::sort(rows.begin(), rows.end());
    const std::string appId = NData::PropertyManager::getInstance()->getString("appid");
    std::vector<std::string> out{"connect {'appid':'" + appId + "','version':'2.1.0'}"};
    for (const auto& r : rows) out.push_back("addPushType " + pushType(r.second));
    return out;
}

}  // namespace

TEST_F(SiteConnectionTest, BothSitesAnnounceThemselvesAndSubscribeTheirStandingChannels) {
    openBoth();
    const auto all = sentEvents();
    const auto cnEvents = eventTexts(sentEventsOf(all, hostOf("cn")));
    const auto comEvents = eventTexts(sentEventsOf(all, hostOf("com")));
    EXPECT_EQ(cnEvents, expectedOpening("cn"));
    EXPECT_EQ(comEvents, expectedOpening("com"));
    EXPECT_EQ(cnEvents.size(), 3u);
    EXPECT_EQ(comEvents.size(), 15u);
    for (const SentEvent& e : all) EXPECT_NE(e.event, "login");
}

TEST_F(SiteConnectionTest, ABookAndATradeHistorySubscribeOnceOnTheirOwnSite) {
    openBoth();
    sentEvents(true);
    auto* books = NData::OrderBookManager::getInstance();
    auto* trades = NData::TradeHistoryManager::getInstance();
    books->acquire("com.BTC", "Dot01");
    books->acquire("com.BTC", "Dot01");
    trades->acquire("com.BTC");
    books->release("com.BTC", "Dot01");
    books->release("com.BTC", "Dot01");
    trades->release("com.BTC");
    // A sentinel on each connection: once it arrived, everything sent before it has.
    books->acquire("cn.LTC", "Dot01");
    books->acquire("com.LTC", "Dot001");
    waitSim("\"channel\":\"vq_ltc_depth_driven_200\",\"subscribers\":2");
    const auto all = sentEvents();
    books->release("cn.LTC", "Dot01");
    books->release("com.LTC", "Dot001");

    EXPECT_EQ(eventTexts(sentEventsOf(all, hostOf("com"))),
              (std::vector<std::string>{"addPushType " + pushType("vq_btc_depth_driven_200"),
                                        "addPushType " + pushType("vq_btc_deal"),
                                        "removePushType " + pushType("vq_btc_depth_driven_200"),
                                        "removePushType " + pushType("vq_btc_deal"),
                                        "addPushType " + pushType("vq_ltc_depth_driven_200")}));
    EXPECT_EQ(eventTexts(sentEventsOf(all, hostOf("cn"))),
              std::vector<std::string>{"addPushType " + pushType("vq_ltc_depth_driven_200")});
}

TEST_F(SiteConnectionTest, KeysWithoutAChannelThrow) {
    EXPECT_THROW(map->subscribe("cn.LTC.orderBook_1"), OS::Exception);
    EXPECT_THROW(map->subscribe("xx.BTC.ticker"), OS::Exception);
    EXPECT_THROW(map->subscribe(""), OS::Exception);
    EXPECT_NO_THROW(map->unsubscribe("cn.BTC.orderBook_1"));  // registered, not subscribed: nothing
}

TEST_F(SiteConnectionTest, ABookSubscribedWhileConnectingIsSubscribedWhenTheConnectionOpens) {
    ASSERT_EQ(cn().getState(), SIO_CONNECTING);
    auto* books = NData::OrderBookManager::getInstance();
    books->acquire("cn.BTC", "Dot01");
    openBoth();
    waitSim("\"channel\":\"vq_btc_depth_driven_200\",\"subscribers\":1");
    const auto cnEvents = sentEventsOf(sentEvents(), hostOf("cn"));
    ASSERT_EQ(cnEvents.size(), 4u);
    EXPECT_EQ(cnEvents[0].event, "connect");
    // In key order: cn.BTC.orderBook_Dot01 < cn.BTC.ticker < cn.LTC.ticker.
    EXPECT_EQ(cnEvents[1].arg, pushType("vq_btc_depth_driven_200"));
    books->release("cn.BTC", "Dot01");
}

TEST_F(SiteConnectionTest, AServerRestartIsFollowedByTheSameAnnouncementsAndSubscriptions) {
    auto* books = NData::OrderBookManager::getInstance();
    books->acquire("com.BTC", "Dot2");
    openBoth();
    int stateChanges = 0;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient&) { ++stateChanges; });
    const uint64_t before = cn().getEventCount();
    (void)before;

    sim().restart();
    waitSim("\"connected\":2,\"events\":19", 20000);  // both announced again, cn 2 + com 15 channels
    pumpPending();
    EXPECT_EQ(stateChanges, 0);  // still open: the drop was mended below the state
    EXPECT_TRUE(bothOpen());
    const auto com = sentEventsOf(sentEvents(), hostOf("com"));
    ASSERT_FALSE(com.empty());
    EXPECT_EQ(com.front().event, "connect");
    bool book = false;
    for (const auto& e : com) book = book || e.arg == pushType("vq_btc_depth_merge");
    EXPECT_TRUE(book);
    books->release("com.BTC", "Dot2");
}

TEST_F(SiteConnectionTest, ASilentServerIsNoticedAndTheConnectionsComeBack) {
    openBoth();
    sentEvents(true);
    control("push/silence");
    // The heartbeat misses the server's pings (1 s + 1 s), the client drops the link and
    // connects again; both sites announce themselves anew.
    waitSim("\"event\":\"connect\",\"events\":2", 20000);
    pumpPending();
    EXPECT_TRUE(bothOpen());
}

TEST_F(SiteConnectionTest, AClosedSessionIsConnectedAgainAfterGrowingDelaysOnTheLoopClock) {
    openBoth();
    const SioClient::ReconnectPolicy p = SioClient::reconnectPolicy();
    unsigned expectedDelay = p.delayMs;
    for (int round = 0; round < 4; ++round) {
        control("push/disconnect");
        ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_CLOSED && com().getState() == SIO_CLOSED; }));
        Platform::TestLoop::advance(expectedDelay - 1);
        EXPECT_EQ(cn().getState(), SIO_CLOSED) << "round " << round;
        Platform::TestLoop::advance(1);
        EXPECT_EQ(cn().getState(), SIO_CONNECTING) << "round " << round;
        ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
        expectedDelay = std::min(expectedDelay * 2, p.delayMaxMs);
    }
    // A connection that stayed open for the longest delay starts again from the first.
    sentEvents(true);
    Platform::TestLoop::advance(p.delayMaxMs);
    control("push/disconnect");
    // Both must have seen the close before the clock moves, or the later one's reconnect
    // would be scheduled after the advance and never come due.
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_CLOSED && com().getState() == SIO_CLOSED; }));
    Platform::TestLoop::advance(p.delayMs);
    EXPECT_EQ(cn().getState(), SIO_CONNECTING);
    ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
    waitSim("\"event\":\"connect\",\"events\":2");
}

TEST_F(SiteConnectionTest, AConnectionThatFailedIsConnectedAgain) {
    map.reset();
    SioClient::ReconnectPolicy p = testPolicy;
    p.attempts = 0;  // the socket.io client gives up at the first failure
    SioClient::setReconnectPolicy(p);
    control("push/refuse", "{\"ms\":600000}");
    map = std::make_unique<ExchangeSioClientMap>();
    map->build();
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_FAILED && com().getState() == SIO_FAILED; }));
    Platform::TestLoop::advance(p.delayMs);
    EXPECT_EQ(cn().getState(), SIO_CONNECTING);
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_FAILED; }));
    control("push/refuse", "{\"ms\":0}");
    Platform::TestLoop::advance(2 * p.delayMs);
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_OPEN; }));
    waitSim("\"event\":\"connect\",\"events\":1");
}

TEST_F(SiteConnectionTest, AServerTheCaBundleDoesNotVouchForIsNeverTalkedTo) {
    map.reset();
    SioClient::ReconnectPolicy p = testPolicy;
    p.attempts = 0;
    SioClient::setReconnectPolicy(p);
    // The public roots, which never signed the loopback exchange's certificate.
    const API::HttpsExchange::Settings saved = API::HttpsExchange::settings();
    API::HttpsExchange::Settings publicRoots = saved;
    publicRoots.caPath = "/etc/ssl/certs/ca-certificates.crt";
    API::HttpsExchange::setSettings(publicRoots);
    sentEvents(true);
    map = std::make_unique<ExchangeSioClientMap>();
    map->build();
    API::HttpsExchange::setSettings(saved);
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_FAILED && com().getState() == SIO_FAILED; }));
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_TRUE(simClients().empty());
}

TEST_F(SiteConnectionTest, AFailureReportedAfterTheConnectionWasOpenIsIgnoredButTheConnectionComesBack) {
    map.reset();
    SioClient::ReconnectPolicy p = testPolicy;
    p.attempts = 1;
    SioClient::setReconnectPolicy(p);
    map = std::make_unique<ExchangeSioClientMap>();
    map->build();
    openBoth();
    int stateChanges = 0;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient&) { ++stateChanges; });
    sentEvents(true);
    control("push/refuse", "{\"ms\":600000}");
    testing::internal::CaptureStderr();
    control("push/drop");  // the one retry is refused: the socket.io client reports a failure
    const bool reported = pumpUntil([this] { return cn().getIgnoredReportCount() > 0; });
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reported);
    EXPECT_NE(notes.find("cn site connection: ignored a late failure report (the connection is open)"), std::string::npos)
        << notes;
    EXPECT_EQ(cn().getState(), SIO_OPEN);
    control("push/refuse", "{\"ms\":0}");
    Platform::TestLoop::advance(p.delayMaxMs);
    waitSim("\"event\":\"connect\",\"events\":2", 20000);
    pumpPending();
    EXPECT_EQ(stateChanges, 0);
}

TEST_F(SiteConnectionTest, ClosingUnsubscribesFirstAndTheTaskEndsOnTheConfirmedClose) {
    auto* books = NData::OrderBookManager::getInstance();
    books->acquire("cn.BTC", "Dot1");
    openBoth();
    waitSim("\"channel\":\"vq_btc_depth_merge_01\",\"subscribers\":1");
    sentEvents(true);
    auto task = std::make_shared<CloseSioClientTask>(map->get("cn"));
    OS::TaskManager::getInstance()->addTask(task);
    EXPECT_EQ(task->getState(), OS::TASK_RUNNING);
    EXPECT_EQ(cn().getState(), SIO_OPEN);  // until the close is confirmed
    ASSERT_TRUE(pumpUntil([&] { return task->getState() == OS::TASK_SUCCEEDED; }));
    EXPECT_EQ(cn().getState(), SIO_CLOSED);
    for (const auto& h : cn().getHandlers()) EXPECT_FALSE(h->isSubscribed()) << h->getFullKey();
    waitSim("\"connected\":1");
    const auto cnEvents = sentEventsOf(sentEvents(), hostOf("cn"));
    std::vector<std::string> removed;
    for (const auto& e : cnEvents) removed.push_back(e.event + " " + e.arg);
    EXPECT_EQ(removed, (std::vector<std::string>{"removePushType " + pushType("vq_btc_depth_merge_01"),
                                                 "removePushType " + pushType("vq_btc_ticker"),
                                                 "removePushType " + pushType("vq_ltc_ticker")}));
    // Closed for good: no reconnect, however long.
    Platform::TestLoop::advance(60000);
    EXPECT_EQ(cn().getState(), SIO_CLOSED);
    books->release("cn.BTC", "Dot1");
}

TEST_F(SiteConnectionTest, TheCloseTaskGivesUpAfterFiveSecondsOnTheLoopClock) {
    openBoth();
    sim().suspend();  // holds the connection and answers nothing, not even the close
    auto task = std::make_shared<CloseSioClientTask>(map->get("com"));
    OS::TaskManager::getInstance()->addTask(task);
    Platform::TestLoop::advance(CloseSioClientTask::kCloseTimeoutMs - 1);
    EXPECT_EQ(task->getState(), OS::TASK_RUNNING);
    Platform::TestLoop::advance(1);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(com().getState(), SIO_OPEN);  // it keeps whatever state it has
    sim().resume();
    ASSERT_TRUE(pumpUntil([this] { return com().getState() == SIO_CLOSED; }));
}

TEST_F(SiteConnectionTest, CloseTasksOfConnectionsThatAreNotOpenEndAtOnce) {
    // Connecting: walked to closed inside close(), 2 then 4.
    std::vector<int> states;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient& c) { states.push_back(c.getState()); });
    auto connecting = std::make_shared<CloseSioClientTask>(map->get("cn"));
    OS::TaskManager::getInstance()->addTask(connecting);
    EXPECT_EQ(connecting->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(states, (std::vector<int>{SIO_OPEN, SIO_CLOSED}));

    // Never connected: ends without touching it.
    auto fresh = std::make_shared<SioClient>("cn", "");
    auto untouched = std::make_shared<CloseSioClientTask>(fresh);
    OS::TaskManager::getInstance()->addTask(untouched);
    EXPECT_EQ(untouched->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(fresh->getState(), SIO_NEW);

    // A close task cancelled while waiting ignores the time-out that comes later.
    ASSERT_TRUE(pumpUntil([this] { return com().getState() == SIO_OPEN; }));
    auto waiting = std::make_shared<CloseSioClientTask>(map->get("com"));
    OS::TaskManager::getInstance()->addTask(waiting);
    waiting->cancel();
    EXPECT_EQ(waiting->getState(), OS::TASK_CANCELLED);
    Platform::TestLoop::advance(CloseSioClientTask::kCloseTimeoutMs);
    pumpUntil([this] { return com().getState() == SIO_CLOSED; });
    EXPECT_EQ(waiting->getState(), OS::TASK_CANCELLED);
}

TEST(CloseAllSioClients, AQuitBeforeTheSiteConnectionsExistOpensNone) {
    ASSERT_FALSE(ExchangeSioClientMap::isAlive());
    auto quit = std::make_shared<CloseAllSioClientsTask>();
    OS::TaskManager::getInstance()->addTask(quit);
    EXPECT_EQ(quit->getState(), OS::TASK_SUCCEEDED);
    EXPECT_FALSE(ExchangeSioClientMap::isAlive());
}
