// K-line loading and polling against the loopback exchange: the full load of a coin's
// thirteen periods, the 1-minute poll 2 s after each answer (on the loop's virtual clock),
// merging, rebuilding, reloading after a gap, retrying failed loads with a growing delay, and
// stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "model/CoinList.h"
#include "model/MarketFeeds.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "rest/transport/RestLinkNotice.h"
#include "store/PropertyManager.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestCertificates.h"

using namespace Velmor;
using namespace Velmor::NData;
using Velmor::API::OHLCDataRESTAdapter;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;
using namespace Velmor::Testing;

namespace {

constexpr int64_t kMin = 60000;
// 2016-11-24 10:00 in Shanghai (02:00 UTC).
constexpr int64_t T0 = 1479952800000;

void setMarketClock(int64_t nowMs) {
    SimEnvironment::sim().control("market/clock", "{\"now\":" + std::to_string(nowMs) + "}");
}

std::vector<ReceivedRequest> klineRequests() {
    std::vector<ReceivedRequest> out;
    for (const auto& r : receivedRequests())
        if (r.path == "api/klineData.do") out.push_back(r);
    return out;
}

std::string param(const std::string& query, const std::string& name) {
    const std::string key = name + "=";
    size_t at = 0;
    while (at < query.size()) {
        const size_t end = std::min(query.find('&', at), query.size());
        if (query.compare(at, key.size(), key) == 0) return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return "";
}

struct Polling : ::testing::Test {
    OHLCDataMap map;
    std::unique_ptr<OHLCDataManager> manager;
    int updates = 0;
    OS::Subscription updated;

    void SetUp() override {
        MessageLoopClock::useVirtualTime(5000000);
        API::HttpsExchange::setSettings(simSettings());
        resetSim();
        setMarketClock(T0 + 30000);
        manager = std::make_unique<OHLCDataManager>(
            map, *PropertyManager::getInstance(), *CoinList::getInstance(),
            [](const std::string& key, OHLCDataMap& m) { return std::make_shared<OHLCDataRESTAdapter>(key, m); });
        updated = map.groupUpdated.subscribe([this](OHLCDataMap&, const std::string&) { ++updates; });
        MarketFeeds::instance().setKLinesFailing("cn.BTC", false);
    }
    void TearDown() override {
        // Whatever is still in flight lands in the task manager and reaches nobody.
        manager.reset();
        pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
        SimEnvironment::sim().control("market/clock", "{\"now\":null}");
        // Thirteen loads at once leave thirteen kept connections; later suites count on the
        // few they make themselves.
        dropConnections();
        MarketFeeds::instance().setKLinesFailing("cn.BTC", false);
        API::HttpsExchange::setSettings(simSettings());
        MessageLoopClock::useRealTime();
    }

    OHLCDataRESTAdapter& adapter() {
        return *std::static_pointer_cast<OHLCDataRESTAdapter>(manager->getAdapter("cn.BTC"));
    }
    const NData::OHLCDataItem& lastBar(const char* period) { return map.get(std::string("cn.BTC.") + period)->getBuffer()->last(); }

    // Acquires cn.BTC and waits for its first load.
    void loadFirst() {
        map.acquire("cn.BTC.15m");
        pumpUntil([this] { return updates == 1; });
        ASSERT_EQ(updates, 1);
    }
    // Makes the coin's next `count` loads fail: the first, started by acquiring its 1-minute
    // series, then each retry in its time. `afterEach` looks at the adapter after each failure.
    // Answers the delay of the retry that then waits.
    unsigned failLoads(unsigned count, const std::function<void(unsigned failed)>& afterEach = nullptr) {
        unsigned retryAfter = OHLCDataRESTAdapter::kFirstRetryMs;
        for (unsigned failed = 1; failed <= count; ++failed) {
            script("api/klineData.do", "{\"status\":500}");
            if (failed == 1) {
                map.acquire("cn.BTC.01m");
            } else {
                TestLoop::advance(retryAfter);
                retryAfter *= 2;
            }
            pumpUntil([&] { return !adapter().isLoading() && adapter().getFailedLoads() == failed; });
            EXPECT_EQ(adapter().getFailedLoads(), failed);
            if (afterEach) afterEach(failed);
        }
        return retryAfter;
    }
    // Lets the scheduled poll go and waits for its answer to be handled.
    void pollOnce() {
        ASSERT_TRUE(adapter().hasPoll());
        ASSERT_FALSE(adapter().isPollInFlight());
        const size_t sent = klineRequests().size();
        TestLoop::advance(OHLCDataRESTAdapter::kPollDelayMs);
        // Stops at the answer (a quick one is handled within the advance already): what it
        // starts, a reload, is still on its way, whatever the exchange's record of the
        // requests says meanwhile.
        pumpUntil([&] { return !adapter().isPollInFlight(); });
        EXPECT_GT(klineRequests().size(), sent) << "the poll went out";
    }
};

}  // namespace

TEST_F(Polling, FirstUserLoadsThirteenPeriodsThenPollsTwoSecondsAfterTheAnswer) {
    loadFirst();
    auto sent = klineRequests();
    ASSERT_EQ(sent.size(), 13u);
    std::vector<std::string> types;
    for (const auto& r : sent) {
        EXPECT_EQ(param(r.query, "since"), "-1");
        EXPECT_EQ(param(r.query, "marketFrom"), "0");
        types.push_back(param(r.query, "type"));
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"0", "1", "10", "11", "12", "13", "14", "15", "2", "3", "4",
                                               "7", "9"}));
    // The market stands at 10:00:30: the running minute is 10:00, and so on up the periods.
    EXPECT_EQ(lastBar("01m").time, T0);
    EXPECT_EQ(lastBar("15m").time, T0);
    EXPECT_EQ(lastBar("01d").time, T0 - 10 * 60 * kMin);
    EXPECT_EQ(map.get("cn.BTC.01m")->changeKind, kOHLCReloaded);

    // Nothing before 2 s have passed since the answer.
    TestLoop::advance(OHLCDataRESTAdapter::kPollDelayMs - 1);
    EXPECT_TRUE(adapter().hasPoll());
    EXPECT_FALSE(adapter().isPollInFlight());
    TestLoop::advance(1);
    pumpUntil([&] { return updates == 2; });
    sent = klineRequests();
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent[13].query, "marketFrom=0&type=0&since=" + std::to_string(T0) + "&limit=1000");
    // Same minute, a little later: only the newest bars are rewritten.
    EXPECT_EQ(map.get("cn.BTC.01m")->changeKind, kOHLCLastRewritten);
    EXPECT_TRUE(adapter().hasPoll());
    EXPECT_FALSE(adapter().isPollInFlight());
}

// The answer [10:00, 10:01]: the running minute is completed and the next one appended; the
// longer periods follow, and they agree with what the exchange itself answers for them now.
TEST_F(Polling, APollRewritesTheNewestMinuteAppendsTheNextAndRebuildsEveryPeriod) {
    loadFirst();
    const int end = map.get("cn.BTC.01m")->getBuffer()->end;
    setMarketClock(T0 + kMin + 20000);
    pollOnce();
    EXPECT_EQ(updates, 2);
    const auto minutes = map.get("cn.BTC.01m");
    EXPECT_EQ(minutes->changeKind, kOHLCAppended);
    EXPECT_EQ(minutes->changedFrom, end - 1);
    EXPECT_EQ(minutes->getBuffer()->end, end + 1);
    EXPECT_EQ(lastBar("01m").time, T0 + kMin);
    EXPECT_EQ(map.get("cn.BTC.03m")->changeKind, kOHLCLastRewritten);
    EXPECT_EQ(lastBar("03m").time, T0);

    // What the exchange answers for every period now, fresh.
    for (int p = 0; p < kPeriodCount; ++p) {
        const std::string key = std::string("cn.BTC.") + ohlcPeriods()[static_cast<size_t>(p)].code;
        SCOPED_TRACE(key);
        auto d = run(new API::OHLCDataRequest(), API::OHLCDataRequest::Url::create(key, -1));
        EXPECT_TRUE(d.response);
        if (!d.response || d.response->items->isEmpty()) continue;
        const auto& fresh = *d.response->items->get(d.response->items->size() - 1);
        const NData::OHLCDataItem& ours = map.get(key)->getBuffer()->last();
        EXPECT_EQ(ours.time, fresh.time);
        EXPECT_DOUBLE_EQ(ours.open, fresh.open);
        EXPECT_DOUBLE_EQ(ours.high, fresh.high);
        EXPECT_DOUBLE_EQ(ours.low, fresh.low);
        EXPECT_DOUBLE_EQ(ours.close, fresh.close);
        EXPECT_NEAR(ours.volume, fresh.volume, 1e-6);
    }
    // The next poll waits its 2 s again.
    EXPECT_TRUE(adapter().hasPoll());
    EXPECT_FALSE(adapter().isPollInFlight());
}

TEST_F(Polling, AnAnswerThatMissedAMinuteReloadsEverything) {
    loadFirst();
    setMarketClock(T0 + 3 * kMin + 5000);
    script("api/klineData.do", "{\"json\":[[" + std::to_string(T0 + 2 * kMin) + ",1,2,0.5,1.5,3]]}");
    // One answer of the reload is held, so that the reload is surely on its way when looked at.
    script("api/klineData.do", R"({"hold":"reload"})");
    pollOnce();
    EXPECT_TRUE(adapter().isLoading());
    EXPECT_EQ(updates, 1);  // nothing until the reload succeeded
    EXPECT_EQ(lastBar("01m").time, T0);
    pumpUntil([] { return release("reload") > 0; });
    pumpUntil([&] { return updates == 2; });
    EXPECT_EQ(klineRequests().size(), 14u + 13u);
    EXPECT_EQ(lastBar("01m").time, T0 + 3 * kMin);
    EXPECT_EQ(map.get("cn.BTC.01m")->changeKind, kOHLCReloaded);
    EXPECT_TRUE(adapter().hasPoll());
}

TEST_F(Polling, AnAnswerWithoutRowsLeavesTheSeriesAndPollsAgain) {
    loadFirst();
    const auto before = map.get("cn.BTC.01m")->getBuffer();
    const NData::OHLCDataItem newest = before->last();
    script("api/klineData.do", "{\"json\":[]}");
    pollOnce();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(map.get("cn.BTC.01m")->getBuffer()->end, before->end);
    EXPECT_DOUBLE_EQ(lastBar("01m").close, newest.close);
    EXPECT_TRUE(adapter().hasPoll());
    EXPECT_FALSE(adapter().isLoading());
}

TEST_F(Polling, AFailedPollIsTriedAgainTwoSecondsLater) {
    loadFirst();
    script("api/klineData.do", "{\"status\":500}");
    pollOnce();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(adapter().hasPoll());
    EXPECT_FALSE(adapter().isPollInFlight());
    pollOnce();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(klineRequests().size(), 15u);
}

// An error object is a failed load, never a load of no bars; the load is tried again after
// 2 s, then 4 s, and the delay goes back to 2 s once a load brought bars.
TEST_F(Polling, AFailedLoadIsRetriedWithAGrowingDelay) {
    script("api/klineData.do", "{\"json\":{\"result\":false,\"errorCode\":10001}}");
    map.acquire("cn.BTC.01m");
    pumpUntil([&] { return !adapter().isLoading(); });
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(adapter().isWaitingToRetry());
    EXPECT_EQ(adapter().getRetryDelay(), 4000u);
    EXPECT_TRUE(map.get("cn.BTC.01m")->getBuffer()->isEmpty());

    script("api/klineData.do", "{\"status\":503}");
    TestLoop::advance(1999);
    EXPECT_EQ(klineRequests().size(), 13u);
    TestLoop::advance(1);
    // The retry started at 2 s; its refused answers may all be handled while the clock
    // moves (advancing also runs what the pool posts meanwhile), so it may have ended too.
    EXPECT_TRUE(adapter().isLoading() || adapter().getRetryDelay() == 8000u);
    pumpUntil([&] { return !adapter().isLoading(); });
    EXPECT_EQ(adapter().getRetryDelay(), 8000u);

    TestLoop::advance(3999);
    EXPECT_FALSE(adapter().isLoading());
    TestLoop::advance(1);
    pumpUntil([&] { return updates == 1; });
    EXPECT_EQ(klineRequests().size(), 39u);
    EXPECT_EQ(adapter().getRetryDelay(), OHLCDataRESTAdapter::kFirstRetryMs);
    EXPECT_FALSE(map.get("cn.BTC.01m")->getBuffer()->isEmpty());
    EXPECT_TRUE(adapter().hasPoll());
}

// Loads that keep failing tell the market feeds, so that the coin's panes say they cannot load
// instead of waiting for good; the retries go on, and the load that brings bars takes the mark
// back.
TEST_F(Polling, LoadsThatKeepFailingMarkTheCoinsKLinesUntilOneBringsBars) {
    // Whatever other tests left on the link: one readable reply clears it.
    ASSERT_EQ(run(new API::UserInfoRequest(), API::UserInfoRequest::Url::create("cn")).successCount, 1);
    ASSERT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::None);
    MarketFeeds& feeds = MarketFeeds::instance();
    int changes = 0;
    OS::Subscription changed = feeds.changed.subscribe([&] { ++changes; });
    const unsigned retryAfter = failLoads(OHLCDataRESTAdapter::kFailuresBeforeCannotLoad, [&](unsigned failed) {
        EXPECT_EQ(feeds.areKLinesFailing("cn.BTC"), failed == OHLCDataRESTAdapter::kFailuresBeforeCannotLoad)
            << failed << " failed loads";
        EXPECT_TRUE(adapter().isWaitingToRetry());
    });
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(feeds.areKLinesFailing("cn.LTC")) << "only the coin whose loads failed";
    TestLoop::advance(retryAfter);
    pumpUntil([&] { return updates == 1; });
    EXPECT_FALSE(feeds.areKLinesFailing("cn.BTC"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(adapter().getFailedLoads(), 0u);
}

// A coin whose loads kept failing is shown again: while its next retry still waits the mark
// stays, but once a new load is on its way its panes wait with their animation, not with what
// failed while nobody looked; should that load fail too, the mark is back at once.
TEST_F(Polling, ACoinShownAgainWaitsForItsNewLoadUnmarkedAndIsMarkedAgainWhenItFails) {
    ASSERT_EQ(run(new API::UserInfoRequest(), API::UserInfoRequest::Url::create("cn")).successCount, 1);
    ASSERT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::None);
    MarketFeeds& feeds = MarketFeeds::instance();
    const unsigned retryAfter = failLoads(OHLCDataRESTAdapter::kFailuresBeforeCannotLoad);
    ASSERT_TRUE(feeds.areKLinesFailing("cn.BTC"));

    // Away and back before the next retry: nothing is asked yet, and the mark says why.
    map.release("cn.BTC.01m");
    map.acquire("cn.BTC.15m");
    EXPECT_TRUE(adapter().isWaitingToRetry());
    EXPECT_TRUE(feeds.areKLinesFailing("cn.BTC"));
    // Away while the retry's time passes: it sends nothing.
    map.release("cn.BTC.15m");
    const size_t asked = klineRequests().size();
    TestLoop::advance(retryAfter);
    EXPECT_FALSE(adapter().isWaitingToRetry());
    EXPECT_EQ(klineRequests().size(), asked);

    // Back: a load goes out, and the panes wait for it.
    script("api/klineData.do", "{\"status\":500}");
    map.acquire("cn.BTC.01h");
    EXPECT_TRUE(adapter().isLoading());
    EXPECT_FALSE(feeds.areKLinesFailing("cn.BTC")) << "said before the new load answered";
    pumpUntil([&] { return !adapter().isLoading(); });
    EXPECT_TRUE(feeds.areKLinesFailing("cn.BTC")) << "the first failure after those before";
    EXPECT_TRUE(adapter().isWaitingToRetry());
}

// A load that fails for a reason that does not pass by itself (the server's certificate is not
// trusted by the CA bundle) is said at the first failure.
TEST_F(Polling, ALoadRefusedForAnUntrustedServerMarksTheKLinesAtOnce) {
    TempDir dir;
    API::HttpsExchange::Settings untrusted = simSettings();
    untrusted.caPath = TestCertificates::makeCa(dir.path(), "other", "Some Other CA").cert;
    API::HttpsExchange::setSettings(untrusted);
    map.acquire("cn.BTC.01m");
    pumpUntil([&] { return !adapter().isLoading() && adapter().getFailedLoads() == 1; });
    EXPECT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::Untrusted);
    EXPECT_TRUE(MarketFeeds::instance().areKLinesFailing("cn.BTC"));
    // The network comes back: the next retry loads the bars.
    API::HttpsExchange::setSettings(simSettings());
    TestLoop::advance(OHLCDataRESTAdapter::kFirstRetryMs);
    pumpUntil([&] { return updates == 1; });
    EXPECT_FALSE(MarketFeeds::instance().areKLinesFailing("cn.BTC"));
    EXPECT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::None);
}

TEST_F(Polling, ReleasingWhileAPollIsScheduledSendsNothingAndComingBackPollsAtOnce) {
    loadFirst();
    map.release("cn.BTC.15m");
    EXPECT_FALSE(adapter().running);
    TestLoop::advance(10 * OHLCDataRESTAdapter::kPollDelayMs);
    EXPECT_FALSE(adapter().hasPoll());
    EXPECT_EQ(klineRequests().size(), 13u);

    // The bars stayed: the next user starts with a poll, not a reload.
    map.acquire("cn.BTC.01h");
    EXPECT_FALSE(adapter().isLoading());
    pumpUntil([&] { return updates == 2; });
    const auto sent = klineRequests();
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(param(sent[13].query, "type"), "0");
}

// A load in flight when the last user goes still lands (and tells), but nothing follows it.
TEST_F(Polling, ALoadInFlightAtReleaseLandsButSchedulesNothing) {
    map.acquire("cn.BTC.01m");
    map.release("cn.BTC.01m");
    pumpUntil([&] { return updates == 1; });
    EXPECT_FALSE(map.get("cn.BTC.01m")->getBuffer()->isEmpty());
    EXPECT_FALSE(adapter().hasPoll());
    TestLoop::advance(60000);
    EXPECT_EQ(klineRequests().size(), 13u);
}

// Loads failed until the retry waits a whole minute; then the network is back. The load goes
// at once, not when the minute is out: when the market link of the coin's own site opens (the
// other site's says nothing about this host), or when the REST trouble clears.
TEST_F(Polling, ARetryWaitingOutALongDelayGoesAtOnceWhenTheCoinsSiteLinkOpens) {
    failLoads(6);
    ASSERT_TRUE(adapter().isWaitingToRetry());
    ASSERT_EQ(adapter().getRetryDelay(), OHLCDataRESTAdapter::kMaxRetryMs);
    MarketFeeds::instance().noteSiteOpened("com");
    EXPECT_TRUE(adapter().isWaitingToRetry());
    EXPECT_FALSE(adapter().isLoading());
    MarketFeeds::instance().noteSiteOpened("cn");
    EXPECT_FALSE(adapter().isWaitingToRetry());
    EXPECT_TRUE(adapter().isLoading());
    pumpUntil([&] { return updates == 1; });
    EXPECT_FALSE(MarketFeeds::instance().areKLinesFailing("cn.BTC"));
    EXPECT_TRUE(adapter().hasPoll());
    // The retry brought forward is gone with its timer: while its minute runs out only the
    // polls go, no second full load.
    const size_t asked = klineRequests().size();
    for (unsigned waited = 0; waited <= OHLCDataRESTAdapter::kMaxRetryMs; waited += OHLCDataRESTAdapter::kPollDelayMs)
        pollOnce();
    const auto sent = klineRequests();
    for (size_t i = asked; i < sent.size(); ++i) EXPECT_NE(param(sent[i].query, "since"), "-1") << sent[i].query;
}

TEST_F(Polling, ARetryWaitingOutALongDelayGoesAtOnceWhenTheRestTroubleClears) {
    TempDir dir;
    API::HttpsExchange::Settings untrusted = simSettings();
    untrusted.caPath = TestCertificates::makeCa(dir.path(), "other", "Some Other CA").cert;
    API::HttpsExchange::setSettings(untrusted);
    map.acquire("cn.BTC.01m");
    // Six failures: the retry that waits is the one a minute away.
    for (;;) {
        pumpUntil([&] { return adapter().isWaitingToRetry(); });
        if (adapter().getFailedLoads() >= 6) break;
        TestLoop::advance(OHLCDataRESTAdapter::kMaxRetryMs);
    }
    ASSERT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::Untrusted);
    EXPECT_TRUE(MarketFeeds::instance().areKLinesFailing("cn.BTC"));

    // The bundle mended; another request's readable reply ends the trouble the band shows.
    API::HttpsExchange::setSettings(simSettings());
    ASSERT_EQ(run(new API::UserInfoRequest(), API::UserInfoRequest::Url::create("cn")).successCount, 1);
    ASSERT_EQ(API::RestLinkNotice::instance().trouble(), API::RestLinkNotice::Trouble::None);
    EXPECT_FALSE(adapter().isWaitingToRetry());
    pumpUntil([&] { return updates == 1; });
    EXPECT_FALSE(MarketFeeds::instance().areKLinesFailing("cn.BTC"));
}
