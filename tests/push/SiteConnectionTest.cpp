// The two site connections against the loopback exchange over TLS: announcements and
// subscriptions, the model driving the on-demand channels, and a connection kept through
// server restarts, silences, closes and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/TaskManager.h"
#include "model/MarketFeeds.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushTargets.h"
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
    // The map built as the program's push wiring builds its own, and given to the market
    // managers as their channels.
    void buildMap() {
        map->build(targets);
        NData::OrderBookManager::getInstance()->attachChannels(*map);
        NData::TradeHistoryManager::getInstance()->attachChannels(*map);
    }
    static void detachMap() {
        if (auto* books = NData::OrderBookManager::peekInstance()) books->detachChannels();
        if (auto* histories = NData::TradeHistoryManager::peekInstance()) histories->detachChannels();
    }

    void SetUp() override {
        SimTest::SetUp();
        map = std::make_unique<ExchangeSioClientMap>();
        buildMap();
    }
    void TearDown() override {
        detachMap();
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
    const std::shared_ptr<const PushTargets> targets = std::make_shared<PushTargets>();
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
    // Connecting for sure: the exchange refuses until the book is acquired (a link that had
    // opened already below the state would take the first subscription too).
    detachMap();
    map.reset();
    control("push/refuse", "{\"ms\":600000}");
    map = std::make_unique<ExchangeSioClientMap>();
    buildMap();
    ASSERT_EQ(cn().getState(), SIO_CONNECTING);
    auto* books = NData::OrderBookManager::getInstance();
    books->acquire("cn.BTC", "Dot01");
    control("push/refuse", "{\"ms\":0}");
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
    std::vector<int> states;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient& c) { states.push_back(c.getState()); });

    sim().restart();
    waitSim("\"connected\":2,\"events\":19", 20000);  // both announced again, cn 2 + com 15 channels
    pumpPending();
    // The state followed the link: it dropped, and it is open again.
    EXPECT_EQ(states, (std::vector<int>{SIO_RECONNECTING, SIO_OPEN}));
    EXPECT_TRUE(bothOpen());
    EXPECT_EQ(cn().getStaleSince(), 0u);
    EXPECT_EQ(cn().describeLink(), "open");
    const auto com = sentEventsOf(sentEvents(), hostOf("com"));
    ASSERT_FALSE(com.empty());
    EXPECT_EQ(com.front().event, "connect");
    bool book = false;
    for (const auto& e : com) book = book || e.arg == pushType("vq_btc_depth_merge");
    EXPECT_TRUE(book);
    books->release("com.BTC", "Dot2");
}

TEST_F(SiteConnectionTest, WhileTheExchangeIsDownTheConnectionSaysSoAndWhyAndComesBackWithinASecond) {
    // The program's own retry policy, not the tests' quick one.
    detachMap();
    map.reset();
    SioClient::setReconnectPolicy(SioClient::ReconnectPolicy());
    map = std::make_unique<ExchangeSioClientMap>();
    map->build(targets);
    openBoth();
    std::vector<std::string> seen;
    std::vector<unsigned> delays;  // before each retry
    unsigned retriesSeen = 0;
    OS::Subscription s = cn().linkListeners.subscribe([&](SioClient& c) {
        seen.push_back(c.describeLink());
        if (c.getRetryCount() > retriesSeen) delays.push_back(c.getRetryDelayMs());
        retriesSeen = c.getRetryCount();
    });

    // The exchange goes away: every link cut, every new one refused.
    const uint64_t downAt = Platform::MessageLoopClock::now();
    control("push/refuse", "{\"ms\":600000}");
    control("push/drop");
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_RECONNECTING && cn().getRetryCount() >= 2; }));
    EXPECT_EQ(cn().getStaleSince(), downAt);  // the loop clock stands still in these tests
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().rfind("reconnecting for 0 s (connection lost", 0), 0u) << seen.front();
    // Each retry says why it failed.
    EXPECT_NE(cn().getLinkReason().find("websocket upgrade refused: HTTP 4"), std::string::npos) << cn().getLinkReason();
    Platform::TestLoop::advance(12000);
    EXPECT_EQ(cn().describeLink().rfind("reconnecting for 12 s (", 0), 0u) << cn().describeLink();

    // Down for a while (a growing back-off would wait 8 s and more by now): back within a
    // second of the exchange accepting again, as no retry waits longer than that.
    ASSERT_TRUE(pumpUntil([this] { return cn().getRetryCount() >= 4; }));
    control("push/refuse", "{\"ms\":0}");
    ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
    ASSERT_GE(delays.size(), 4u);
    for (size_t i = 0; i < delays.size(); ++i) {
        EXPECT_GT(delays[i], 0u) << "retry " << i + 1 << " at once";
        EXPECT_LE(delays[i], 1000u) << "retry " << i + 1 << " waited " << delays[i] << " ms";
    }
    EXPECT_EQ(cn().getStaleSince(), 0u);
    EXPECT_EQ(cn().getLinkReason(), "");
}

TEST_F(SiteConnectionTest, ALinkTheExchangeEndsAndThenRefusesIsReconnectingAndSaysWhyAtEveryRetry) {
    openBoth();
    std::vector<int> states;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient& c) { states.push_back(c.getState()); });
    std::vector<std::string> said;
    OS::Subscription l = cn().linkListeners.subscribe([&](SioClient& c) { said.push_back(c.describeLink()); });
    // The exchange ends every open link (an Engine.IO close) and refuses the new ones.
    control("push/refuse", "{\"ms\":600000}");
    control("push/frame", "{\"frame\":\"1\"}");
    ASSERT_TRUE(pumpUntil([this] { return cn().getRetryCount() >= 3; }));
    EXPECT_EQ(states, (std::vector<int>{SIO_RECONNECTING}));
    EXPECT_NE(cn().getStaleSince(), 0u);
    EXPECT_EQ(cn().describeLink().rfind("reconnecting for ", 0), 0u) << cn().describeLink();
    EXPECT_NE(cn().getLinkReason().find("websocket upgrade refused: HTTP 4"), std::string::npos) << cn().getLinkReason();
    for (const std::string& text : said) EXPECT_NE(text, "open");
    control("push/refuse", "{\"ms\":0}");
    ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
    EXPECT_EQ(states, (std::vector<int>{SIO_RECONNECTING, SIO_OPEN}));
}

// A busy UI thread can hear of a drop only after the socket.io client's quick retry opened the
// link again, and that client forgets its failures as the link opens: the reconnecting the
// program shows (the band, the terminal's report) still says why, and then the link is open
// with nothing said against it.
TEST_F(SiteConnectionTest, ADropTheUiThreadHearsOfAfterTheLinkReopenedStillSaysWhy) {
    openBoth();
    std::vector<std::string> said;
    OS::Subscription l = cn().linkListeners.subscribe([&](SioClient& c) { said.push_back(c.describeLink()); });
    const auto cnLinks = [] {
        std::vector<std::string> ids;
        for (const SimClient& c : simClients())
            if (c.host.compare(0, hostOf("cn").size() + 1, hostOf("cn") + ":") == 0) ids.push_back(c.id);
        return ids;
    };
    const std::vector<std::string> before = cnLinks();
    ASSERT_EQ(before.size(), 1u);
    control("push/drop");
    // The UI thread does not run until the network thread has the link open again: the
    // exchange has a new link from cn, and the client has seen the drop and then the open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool reopened = false;
    while (!reopened && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> now = cnLinks();
        reopened = now.size() == 1 && now.front() != before.front() && cn().lastError().empty();
        if (!reopened) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(reopened) << cn().lastError();
    EXPECT_TRUE(said.empty()) << said.front();

    ASSERT_TRUE(pumpUntil([&] { return !said.empty() && said.back() == "open"; }));
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said.front().rfind("reconnecting for 0 s (connection lost", 0), 0u) << said.front();
    for (size_t i = 0; i + 1 < said.size(); ++i)
        EXPECT_NE(said[i].find(" (connection lost"), std::string::npos) << "report " << i + 1 << ": " << said[i];
    EXPECT_EQ(cn().getLinkReason(), "");
}

// A site whose connection keeps failing to open tells the market feeds, so that the depth and
// trades panes of its coins stop waiting for data that cannot come; the link that opens takes
// it back, and so does the end of the connections.
TEST_F(SiteConnectionTest, ASiteWhoseLinkKeepsFailingToOpenIsMarkedUntilItOpens) {
    detachMap();
    map.reset();
    NData::MarketFeeds& feeds = NData::MarketFeeds::instance();
    control("push/refuse", "{\"ms\":600000}");
    map = std::make_unique<ExchangeSioClientMap>();
    buildMap();
    EXPECT_FALSE(feeds.isSiteFailing("cn")) << "a first connect is not a failure";
    // Every change of the link is followed: the mark stands from the retry that makes three.
    std::vector<std::pair<unsigned, bool>> seen;
    OS::Subscription s = cn().linkListeners.subscribe(
        [&](SioClient& c) { seen.emplace_back(c.getRetryCount(), feeds.isSiteFailing("cn")); });
    ASSERT_TRUE(pumpUntil([this] {
        return cn().getRetryCount() >= ExchangeSioClientMap::kRetriesBeforeCannotLoad + 1 &&
               com().getRetryCount() >= ExchangeSioClientMap::kRetriesBeforeCannotLoad;
    }));
    ASSERT_FALSE(seen.empty());
    for (const auto& retry : seen)
        EXPECT_EQ(retry.second, retry.first >= ExchangeSioClientMap::kRetriesBeforeCannotLoad) << retry.first << " retries";
    EXPECT_TRUE(feeds.isSiteFailing("cn"));
    EXPECT_TRUE(feeds.isSiteFailing("com"));

    control("push/refuse", "{\"ms\":0}");
    ASSERT_TRUE(pumpUntil([this] { return bothOpen(); }));
    EXPECT_FALSE(feeds.isSiteFailing("cn"));
    EXPECT_FALSE(feeds.isSiteFailing("com"));

    // Failing again, then the connections end: nothing is left marked.
    control("push/refuse", "{\"ms\":600000}");
    control("push/drop");
    ASSERT_TRUE(pumpUntil([&] { return feeds.isSiteFailing("cn"); }));
    EXPECT_EQ(cn().getState(), SIO_RECONNECTING);
    s.reset();
    detachMap();
    map.reset();
    EXPECT_FALSE(feeds.isSiteFailing("cn"));
    EXPECT_FALSE(feeds.isSiteFailing("com"));
    control("push/refuse", "{\"ms\":0}");
}

TEST_F(SiteConnectionTest, AFloodWaitsAsOneValuePerChannelWhileTheUiThreadIsBusy) {
    // The flood stands in front of the server's pings: a heartbeat that waits for the
    // client to read through it.
    detachMap();
    map.reset();
    sim().setHeartbeat(1000, 60000);
    map = std::make_unique<ExchangeSioClientMap>();
    map->build(targets);
    openBoth();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    auto ticker = [](const char* last) {
        return std::string(R"([{"type":"vq_btc_ticker","data":{"buy":1,"sell":2,"high":3,"low":0.5,"last":")") + last +
               R"(","vol":"9"}}])";
    };
    control("live/pause", "{\"paused\":true}");  // the flood alone
    // What the live market sent before the pause may still be on its way; a value sent after
    // the pause comes behind it on the link, so once it is shown the count starts clean.
    control("push/send", "{\"items\":" + ticker("0.75") + "}");
    ASSERT_TRUE(pumpUntil([&] { return tickers->get("cn.BTC")->lastText == L"0.75"; }));
    const uint64_t before = cn().getEventCount();
    const uint64_t wakes = cn().getInbox().wakeCount();
    const int kEvents = 6000;
    control("push/flood", "{\"events\":[" + ticker("1.5") + "," + ticker("2.5") + "],\"rounds\":" +
                              std::to_string(kEvents / 2) + ",\"yieldEvery\":500}");
    // The UI thread does nothing meanwhile: whatever the network thread decoded waits.
    const auto start = std::chrono::steady_clock::now();
    while (cn().getEventCount() - before < static_cast<uint64_t>(kEvents) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::yield();
    ASSERT_EQ(cn().getEventCount() - before, static_cast<uint64_t>(kEvents))
        << cn().describeLink() << " " << cn().lastError() << " " << sim().control("push/closes");
    EXPECT_EQ(cn().getInbox().pendingCount(), 1u);  // one ticker channel: one value
    // One wake at most: the sentinel's read can post one after a drain took its value, and
    // the flood then waits on that one.
    EXPECT_LE(cn().getInbox().wakeCount() - wakes, 1u);
    pumpPending();
    EXPECT_EQ(tickers->get("cn.BTC")->lastText, L"2.5");
    EXPECT_EQ(cn().getInbox().pendingCount(), 0u);
    control("live/pause", "{\"paused\":false}");
}

TEST_F(SiteConnectionTest, ASilentServerIsNoticedAndTheConnectionsComeBack) {
    detachMap();
    map.reset();
    sim().setHeartbeat(1000, 1000);
    map = std::make_unique<ExchangeSioClientMap>();
    buildMap();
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
    detachMap();
    map.reset();
    SioClient::ReconnectPolicy p = testPolicy;
    p.attempts = 0;  // the socket.io client gives up at the first failure
    SioClient::setReconnectPolicy(p);
    control("push/refuse", "{\"ms\":600000}");
    map = std::make_unique<ExchangeSioClientMap>();
    map->build(targets);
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
    detachMap();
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
    map->build(targets);
    API::HttpsExchange::setSettings(saved);
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_FAILED && com().getState() == SIO_FAILED; }));
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_TRUE(simClients().empty());
}

TEST_F(SiteConnectionTest, AConnectionThatCannotOpenSaysWhyWhileItKeepsTrying) {
    detachMap();
    map.reset();
    const API::HttpsExchange::Settings saved = API::HttpsExchange::settings();
    API::HttpsExchange::Settings missing = saved;
    missing.caPath = sim().folder().file("absent/root.pem");
    API::HttpsExchange::setSettings(missing);
    map = std::make_unique<ExchangeSioClientMap>();
    map->build(targets);
    API::HttpsExchange::setSettings(saved);
    ASSERT_TRUE(pumpUntil([this] { return cn().getRetryCount() >= 2; }));
    EXPECT_EQ(cn().getState(), SIO_CONNECTING);
    const std::string said = cn().describeLink();
    EXPECT_EQ(said.rfind("connecting (retry ", 0), 0u) << said;
    EXPECT_NE(said.find("cannot load CA bundle"), std::string::npos) << said;
    EXPECT_NE(said.find("absent/root.pem"), std::string::npos) << said;
    EXPECT_TRUE(simClients().empty());
}

TEST_F(SiteConnectionTest, AFailureReportedAfterTheConnectionWasOpenIsIgnoredButTheConnectionComesBack) {
    detachMap();
    map.reset();
    SioClient::ReconnectPolicy p = testPolicy;
    p.attempts = 1;
    SioClient::setReconnectPolicy(p);
    map = std::make_unique<ExchangeSioClientMap>();
    map->build(targets);
    openBoth();
    std::vector<int> states;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient& c) { states.push_back(c.getState()); });
    sentEvents(true);
    control("push/refuse", "{\"ms\":600000}");
    testing::internal::CaptureStderr();
    control("push/drop");  // the one retry is refused: the socket.io client reports a failure
    // Both sites were dropped and each hands over to the program's reconnect on its own report:
    // the clock is moved on only once both have, or a late site's retry is never due.
    const bool reported =
        pumpUntil([this] { return cn().getIgnoredReportCount() > 0 && com().getIgnoredReportCount() > 0; });
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reported);
    EXPECT_NE(notes.find("cn site connection: ignored a late failure report (the connection is reconnecting)"),
              std::string::npos)
        << notes;
    // Still trying: the program's own reconnect takes over from the socket.io client's.
    EXPECT_EQ(cn().getState(), SIO_RECONNECTING);
    EXPECT_NE(cn().describeLink().find("refused"), std::string::npos) << cn().describeLink();
    control("push/refuse", "{\"ms\":0}");
    Platform::TestLoop::advance(p.delayMaxMs);
    waitSim("\"event\":\"connect\",\"events\":2", 20000);
    ASSERT_TRUE(pumpUntil([this] { return cn().getState() == SIO_OPEN; }));
    EXPECT_EQ(states, (std::vector<int>{SIO_RECONNECTING, SIO_OPEN}));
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
    // Connecting: closed at once inside close(), never reported open.
    std::vector<int> states;
    OS::Subscription s = cn().stateListeners.subscribe([&](SioClient& c) { states.push_back(c.getState()); });
    auto connecting = std::make_shared<CloseSioClientTask>(map->get("cn"));
    OS::TaskManager::getInstance()->addTask(connecting);
    EXPECT_EQ(connecting->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(states, (std::vector<int>{SIO_CLOSED}));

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
