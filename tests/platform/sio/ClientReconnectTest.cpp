// Losing the link: server restarts, dead links found by the heartbeat, drops and the
// server's own ends of a session.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sio/sio_client.h"
#include "tests/support/SioTestHelpers.h"

using namespace SioTest;

namespace {

class SioClientReconnect : public SimTest {};

// Subscribes on every open, as the program does, so pushes flow again after a reconnect.
void resubscribeOnOpen(sio::client& c, Probe& p, const std::string& channel) {
    c.set_open_listener([&c, &p, channel] {
        c.socket()->emit("addPushType", pushType(channel));
        p.record("open");
    });
}

// Records "reconnecting: <why>" as an open link drops and "retry: <why>" as each retry is
// scheduled, with the reason the client gives at that moment, as the program reads it.
void recordWhy(sio::client& c, Probe& p) {
    c.set_reconnecting_listener([&c, &p] { p.record("reconnecting: " + c.last_error()); });
    c.set_reconnect_listener([&c, &p](unsigned, unsigned) { p.record("retry: " + c.last_error()); });
}

// The recorded events that start with prefix.
std::vector<std::string> startingWith(const Probe& p, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : p.events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace

TEST_F(SioClientReconnect, ServerRestartReconnectsAndOpensAgain) {
    Probe p;
    auto c = makeClient(p);
    resubscribeOnOpen(*c, p, "vq_ltc_ticker");
    p.listen(*c, "m");
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    control("push/wait", R"({"channel":"vq_ltc_ticker","subscribers":1})");

    sim().restart();

    ASSERT_TRUE(p.waitFor("open", 2)) << c->last_error() << " " << p.describe();
    control("push/wait", R"({"channel":"vq_ltc_ticker","subscribers":1})");
    control("push/send", R"({"channel":"vq_ltc_ticker","data":"after"})");
    ASSERT_TRUE(p.waitFor(R"(m:[{"type":"vq_ltc_ticker","data":"after"}])")) << p.describe();
    EXPECT_TRUE(c->opened());
    EXPECT_EQ(p.count("close:normal") + p.count("close:drop") + p.count("fail"), 0) << p.describe();
}

TEST_F(SioClientReconnect, AnswersPingsAndFindsASilentServerDead) {
    // A short heartbeat: the client times the link by what the server announced.
    sim().setHeartbeat(200, 300);
    Probe p;
    auto c = makeClient(p);
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    // Two answered pings show the link kept alive; the server would have dropped a client
    // that did not answer within its time-out.
    control("push/wait", R"({"connected":1,"pongs":2,"timeoutMs":10000})");
    EXPECT_EQ(p.count("open"), 1);

    // The server stops pinging but keeps the TCP link up: only the heartbeat can tell.
    recordWhy(*c, p);
    control("push/silence");
    ASSERT_TRUE(p.waitFor("open", 2)) << c->last_error() << " " << p.describe();
    EXPECT_EQ(startingWith(p, "reconnecting: "), std::vector<std::string>{"reconnecting: ping timeout"})
        << p.describe();
    EXPECT_EQ(c->last_error(), "") << "the drop is over once the link is open again";
    EXPECT_EQ(p.count("close:normal") + p.count("close:drop") + p.count("fail"), 0) << p.describe();
}

// An attempt that fails before the link opens (the exchange's first handshake, held by a busy
// machine past its bound, say) is why the client retried, not a fault of the link the retry
// opened: once open, the client has no error to tell.
TEST_F(SioClientReconnect, AFailureBeforeTheLinkOpensIsNoErrorOnceARetryOpensIt) {
    const struct {
        const char* name;
        std::function<void()> before;  // the first attempt fails
        std::function<void()> after;   // a retry can open
        const char* why;
    } cases[] = {
        {"exchange held at the first handshake", [] { sim().suspend(); }, [] { sim().resume(); },
         "connection failed: TLS handshake timed out"},
        {"refused", [] { control("push/refuse", R"({"ms":60000})"); }, [] { control("push/refuse", R"({"ms":0})"); },
         "websocket upgrade refused: HTTP 4"},
        {"closed at once", [] { control("push/closeAtOnce", R"({"count":1,"code":1000})"); }, [] {},
         "connection lost before the session opened (close status 1000)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        control("push/reset");
        Probe p;
        auto c = makeClient(p);
        recordWhy(*c, p);
        k.before();
        c->connect(sim().url());
        const bool retried = p.waitForStart("retry: " + std::string(k.why), 30000);
        k.after();
        ASSERT_TRUE(retried) << p.describe();
        ASSERT_TRUE(p.waitFor("open")) << c->last_error() << " " << p.describe();
        EXPECT_EQ(c->last_error(), "");
        EXPECT_TRUE(c->opened());
        c.reset();
        control("push/wait", R"({"connected":0})");
    }
}

TEST_F(SioClientReconnect, DropsReconnectButTheServersOwnEndDoesNot) {
    const struct {
        const char* route;
        const char* body;
        bool reconnects;
    } cases[] = {
        {"push/drop", "{}", true},                  // TCP cut, no close handshake
        {"push/close", R"({"code":1001})", true},   // going away
        {"push/close", R"({"code":1000})", false},  // normal close by the server
        {"push/disconnect", "{}", false},           // socket.io disconnect by the server
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.route) + " " + k.body);
        control("push/reset");
        Probe p;
        auto c = makeClient(p);
        c->set_reconnect_delay(10);
        c->set_reconnect_delay_max(20);
        c->connect(sim().url());
        if (!p.waitFor("open")) {
            ADD_FAILURE() << "not open: " << c->last_error();
            continue;
        }
        control(k.route, k.body);
        if (k.reconnects) {
            EXPECT_TRUE(p.waitFor("open", 2)) << c->last_error() << " " << p.describe();
            EXPECT_EQ(p.count("close:normal") + p.count("close:drop"), 0) << p.describe();
        } else {
            EXPECT_TRUE(p.waitFor("close:normal")) << p.describe();
            EXPECT_FALSE(c->opened());
            // With a retry delay of at most 20 ms a reconnect would show well within this wait.
            EXPECT_FALSE(p.waitFor("open", 2, 300)) << p.describe();
            control("push/wait", R"({"connected":0})");
        }
        c.reset();
        control("push/wait", R"({"connected":0})");
    }
}

TEST_F(SioClientReconnect, AnOpenLinkTheServerEndsIsReconnectingBeforeItsRetriesWhichKeepTheirBackOff) {
    Probe p;
    std::mutex retriesMutex;
    std::vector<std::pair<unsigned, unsigned>> retries;  // (attempt, delay) as each is scheduled
    auto c = makeClient(p);
    c->set_reconnect_delay(50);
    c->set_reconnect_delay_max(400);
    c->set_reconnecting_listener([&p] { p.record("reconnecting"); });
    c->set_reconnect_listener([&](unsigned attempt, unsigned delay) {
        {
            std::lock_guard<std::mutex> g(retriesMutex);
            if (retries.empty()) p.record(std::string("first retry after ") + (p.count("reconnecting") ? "the drop report" : "nothing"));
            retries.emplace_back(attempt, delay);
        }
        p.record("retry");
    });
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    // The exchange ends the open link with an Engine.IO close and takes no new one.
    control("push/refuse", R"({"ms":60000})");
    control("push/frame", R"({"frame":"1"})");
    ASSERT_TRUE(p.waitFor("retry", 5)) << p.describe();
    EXPECT_EQ(p.count("reconnecting"), 1);
    EXPECT_EQ(p.count("first retry after the drop report"), 1) << p.describe();
    EXPECT_FALSE(c->opened());
    EXPECT_NE(c->last_error().find("websocket upgrade refused"), std::string::npos) << c->last_error();
    {
        std::lock_guard<std::mutex> g(retriesMutex);
        // Counted from the drop, each retry waits at least half of a delay that doubles up to
        // the largest.
        for (size_t i = 0; i < retries.size(); ++i) {
            EXPECT_EQ(retries[i].first, i + 1);
            const unsigned base = std::min(50u << std::min<size_t>(i, 8), 400u);
            EXPECT_GE(retries[i].second, base / 2) << "retry " << i + 1;
            EXPECT_LE(retries[i].second, 400u) << "retry " << i + 1;
        }
    }
    control("push/refuse", R"({"ms":0})");
    ASSERT_TRUE(p.waitFor("open", 2)) << c->last_error() << " " << p.describe();
}

TEST_F(SioClientReconnect, DropWithNoAttemptLeftReportsADroppedClose) {
    Probe p;
    auto c = makeClient(p);
    c->set_reconnect_attempts(0);
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    control("push/drop");
    ASSERT_TRUE(p.waitFor("close:drop")) << p.describe();
    EXPECT_NE(c->last_error().find("connection lost"), std::string::npos) << c->last_error();
    EXPECT_EQ(p.count("fail"), 0);
}

TEST_F(SioClientReconnect, RefusedServerIsRetriedUntilItAcceptsAgain) {
    control("push/refuse", R"({"ms":60000})");
    Probe p;
    auto c = makeClient(p);
    c->connect(sim().url());
    control("push/wait", R"({"refused":2})");
    EXPECT_EQ(p.count("open"), 0);
    control("push/refuse", R"({"ms":0})");
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    EXPECT_EQ(p.count("fail"), 0);
}

TEST_F(SioClientReconnect, ANormalCloseBeforeTheSessionOpensIsAFailedAttempt) {
    // A peer that accepts and closes at once with status 1000 (a server on its way down)
    // has not ended a session: the client keeps to its reconnect schedule.
    const struct {
        int closes;
        int attempts;
        const char* outcome;
    } cases[] = {
        {2, 1000, "open"},  // taken on the third attempt
        {2, 1, "fail"},     // the first attempt and its one retry both closed: no attempt left
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.outcome);
        control("push/reset");
        control("push/closeAtOnce", "{\"count\":" + std::to_string(k.closes) + ",\"code\":1000}");
        Probe p;
        auto c = makeClient(p);
        c->set_reconnect_attempts(k.attempts);
        c->set_reconnect_delay(10);
        c->set_reconnect_delay_max(20);
        c->connect(sim().url());
        ASSERT_TRUE(p.waitFor(k.outcome)) << c->last_error() << " " << p.describe();
        EXPECT_EQ(p.events(), std::vector<std::string>{k.outcome}) << p.describe();
        if (std::string(k.outcome) == "fail") {
            EXPECT_NE(c->last_error().find("before the session opened (close status 1000)"), std::string::npos)
                << c->last_error();
        } else {
            control("push/wait", R"({"closedAtOnce":2,"connected":1})");
            EXPECT_TRUE(c->opened());
        }
        c.reset();
        control("push/wait", R"({"connected":0})");
    }
}

// The exchange as a person's run starts it, with its own heartbeat: a busy machine that holds
// the exchange for a few seconds keeps the link (a ping every second, waited for a second,
// dropped it, and the program showed an outage that was none), and an exchange that stopped
// answering is still found gone within seconds.
TEST(SioClientOwnHeartbeat, AnExchangeHeldAMomentKeepsTheLinkAndOneStoppedIsFoundGone) {
    Velmor::Testing::ExchangeSim::Options options;
    options.pingIntervalMs = 0;
    Velmor::Testing::ExchangeSim exchange(options);
    exchange.start();
    Probe p;
    auto c = makeClient(p, exchange.caFile());
    c->connect(exchange.url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    exchange.control("push/wait", R"({"connected":1})");

    // Held as a loaded machine can hold a process, longer than a second's ping and its wait.
    // What the hold did is judged (no drop, no retry, nothing gone wrong on the link), not how
    // the link came to open: a busy machine can hold the freshly started exchange's first
    // handshake past its bound, and the retry opens the link.
    recordWhy(*c, p);
    exchange.suspend();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    exchange.resume();
    exchange.control("push/wait", R"({"connected":1,"pongs":1,"timeoutMs":15000})");
    EXPECT_EQ(p.count("open"), 1) << p.describe();
    EXPECT_TRUE(startingWith(p, "reconnecting: ").empty()) << p.describe();
    EXPECT_TRUE(startingWith(p, "retry: ").empty()) << p.describe();
    EXPECT_EQ(c->last_error(), "");

    exchange.suspend();
    const auto stopped = std::chrono::steady_clock::now();
    const bool foundGone = p.waitFor("reconnecting: ping timeout", 1, 30000);
    const int64_t tookMs = elapsedMs(stopped);
    exchange.resume();
    EXPECT_TRUE(foundGone) << p.describe();
    EXPECT_LE(tookMs, 15000) << "found gone within the heartbeat's ten seconds";
    c->close();
}
