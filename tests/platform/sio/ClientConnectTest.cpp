// Connecting over real TLS to the loopback exchange: the happy path, and every way the
// server is refused before anything is exchanged.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/sio/sio_client.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/ExchangeSim.h"

using namespace SioTest;

namespace {

// Drives a client against the sim and compares what both ends saw. A Probe turns the client's
// callbacks into strings such as "open", "fail" or "close:normal", which the tests wait for
// because the callbacks arrive on a network thread. The control calls work on the sim's side: they
// send pushes, wait until a subscription or close has been noticed, and return what was recorded.
// The order is therefore listeners first, then connect, then a wait after each step before the
// next one relies on it.
class SioClientConnect : public SimTest {};

// A field of the announcement of the i-th client, as the sim recorded it.
std::string announceOf(const rapidjson::Document& clients, size_t i, const char* field) {
    const auto& list = clients["clients"];
    if (!list.IsArray() || list.Size() <= i || !list[i]["announce"].IsObject()) return "<none>";
    return list[i]["announce"][field].GetString();
}

}  // namespace

TEST_F(SioClientConnect, OpensSubscribesAndReceivesPushes) {
    Probe p;
    auto c = makeClient(p);
    p.listen(*c, "m");
    // Emits made while not connected are dropped, not queued for later.
    c->socket()->emit("early", "lost");
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    EXPECT_TRUE(c->opened());
    EXPECT_FALSE(c->get_sessionid().empty());

    // Waiting for one subscriber proves the server has taken the subscription; a push sent before
    // that would have nobody to go to.
    c->socket()->emit("addPushType", pushType("vq_btc_ticker"));
    control("push/wait", R"({"channel":"vq_btc_ticker","subscribers":1})");

    control("push/send", R"({"channel":"vq_btc_ticker","data":{"last":"1.5"}})");
    ASSERT_TRUE(p.waitFor(R"(m:[{"type":"vq_btc_ticker","data":{"last":"1.5"}}])")) << p.describe();

    // A second listener for the same event replaces the first.
    c->socket()->on("m", [&](sio::event& ev) { p.record("second:" + ev.get_message()->get_string()); });
    // The data differs from the first push, so the text recorded for it cannot be confused with
    // the earlier one when the old listener's count is checked for 0.
    control("push/send", R"({"channel":"vq_btc_ticker","data":2})");
    ASSERT_TRUE(p.waitFor(R"(second:[{"type":"vq_btc_ticker","data":2}])")) << p.describe();
    EXPECT_EQ(p.count(R"(m:[{"type":"vq_btc_ticker","data":2}])"), 0);

    c->socket()->emit("removePushType", pushType("vq_btc_ticker"));
    // Checked while the link is still open, so the drop to 0 comes from the emit and not from the
    // disconnect.
    control("push/wait", R"({"channel":"vq_btc_ticker","subscribers":0})");

    c->close();
    ASSERT_TRUE(p.waitFor("close:normal")) << p.describe();
    EXPECT_FALSE(c->opened());
    EXPECT_TRUE(c->get_sessionid().empty());
    control("push/wait", R"({"connected":0})");

    // The exact list also proves that "early", emitted before the connect, never reached the
    // server.
    const auto log = control("push/log");
    std::vector<std::string> events;
    for (const auto& e : log["events"].GetArray()) events.push_back(e["event"].GetString());
    EXPECT_EQ(events, (std::vector<std::string>{"addPushType", "removePushType"}));
    EXPECT_EQ(p.count("fail"), 0);

    // The client left the namespace first, then closed the websocket normally.
    control("push/wait", R"({"websocketCloses":1})");
    const auto closes = control("push/closes");
    ASSERT_EQ(closes["disconnects"].Size(), 1u);
    EXPECT_STREQ(closes["disconnects"][0]["reason"].GetString(), "client namespace disconnect");
    ASSERT_EQ(closes["websocketCloses"].Size(), 1u);
    EXPECT_EQ(closes["websocketCloses"][0]["code"].GetInt(), 1000);
    EXPECT_STREQ(closes["websocketCloses"][0]["reason"].GetString(), "End by user");
}

TEST_F(SioClientConnect, ATextListenerGetsTheTextOfItsEventsAndTheRestGoesToEventListeners) {
    control("live/pause", R"({"paused":true})");  // only what the test sends
    Probe p;
    auto c = makeClient(p);
    c->socket()->on_text("m", [&](std::string& text) {
        // The text is the whole argument array, so its first character is '[': the listener gets
        // [{"type":...}] and records text:!{"type":...}].
        text[0] = '!';  // the buffer is the listener's to parse in place
        p.record("text:" + text);
    });
    p.listen(*c, "other");
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    c->socket()->emit("addPushType", pushType("vq_btc_ticker"));
    control("push/wait", R"({"channel":"vq_btc_ticker","subscribers":1})");

    control("push/send", R"({"channel":"vq_btc_ticker","data":{"last":"1.5","sign":"¥"}})");
    ASSERT_TRUE(p.waitFor(R"(text:!{"type":"vq_btc_ticker","data":{"last":"1.5","sign":"¥"}}])")) << p.describe();
    // An event of the name with other arguments, and another event, reach no text listener.
    auto texts = [&] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that adds 1 for each event recorded by the text listener.
        for (const std::string& e : p.events()) n += e.rfind("text:", 0) == 0;
        return n;
    };
    const int before = texts();
    control("push/send", R"({"channel":"vq_btc_ticker","event":"m","args":[1,2]})");
    control("push/send", R"({"channel":"vq_btc_ticker","event":"other","args":["x"]})");
    // "other" is sent last on the same link, so its arrival means the two-argument "m" has already
    // been dealt with and the count can be compared.
    ASSERT_TRUE(p.waitFor("other:x")) << p.describe();
    EXPECT_EQ(texts(), before) << p.describe();
    c->close();
    ASSERT_TRUE(p.waitFor("close:normal")) << p.describe();
    control("live/pause", R"({"paused":false})");
}

TEST_F(SioClientConnect, AnnouncementsReachTheServerAsSent) {
    // "connect" is a reserved name to stock socket.io; the exchange takes it all the same.
    const struct {
        const char* event;
        const char* text;
    } cases[] = {
        {"connect", "{'appid':'A1','version':'2.1.0'}"},
        {"login", "{'userid':'100042'}"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.event);
        // Each round waits for an event count of 1 and reads client 0, so nothing may be left over
        // from the round before.
        control("push/reset");
        Probe p;
        auto c = makeClient(p);
        c->connect(sim().url());
        // An ASSERT would leave the whole test here; recording the failure and continuing still
        // runs the remaining case.
        if (!p.waitFor("open")) {
            ADD_FAILURE() << "not open: " << c->last_error();
            continue;
        }
        c->socket()->emit(k.event, k.text);
        control("push/wait", std::string(R"({"events":1,"event":)") + quote(k.event) + "}");
        const auto clients = control("push/clients");
        EXPECT_EQ(announceOf(clients, 0, "event"), k.event);
        EXPECT_EQ(announceOf(clients, 0, "arg"), k.text);
        // The close listener has run by the time this returns, so its count is read without
        // waiting.
        c->sync_close();
        EXPECT_EQ(p.count("close:normal"), 1);
    }
}

TEST_F(SioClientConnect, RefusedServersFailWithTheReasonKept) {
    Velmor::Testing::TempDir dir;
    // A valid CA, but not the one behind the sim's certificate: the bundle loads and only the
    // search for the issuer fails.
    const auto otherCa = Velmor::Testing::TestCertificates::makeCa(dir.path(), "other", "Some Other CA");
    const struct {
        std::string caFile;
        std::string url;
        const char* reason;
    } cases[] = {
        {otherCa.cert, sim().url(), "certificate verify failed: unable to get local issuer certificate"},
        {dir.file("missing.pem"), sim().url(), "cannot load CA bundle"},
        {"", sim().url(), "no CA bundle given"},
        {sim().caFile(), "http://localhost:" + std::to_string(sim().port()), "unencrypted address refused"},
        {sim().caFile(), "https://localhost:" + std::to_string(sim().port()) + " x", "invalid character"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reason);
        Probe p;
        auto c = makeClient(p, k.caFile);
        // With no further attempts the first failure is final, so "fail" is reported without
        // retries.
        c->set_reconnect_attempts(0);
        c->connect(k.url);
        if (!p.waitFor("fail")) {
            ADD_FAILURE() << "no failure: " << p.describe();
            continue;
        }
        EXPECT_NE(c->last_error().find(k.reason), std::string::npos) << c->last_error();
        EXPECT_EQ(p.count("open"), 0) << k.reason;
        // A connection that never opened ends in "fail" alone, with no close reported as well.
        EXPECT_EQ(p.count("close:normal") + p.count("close:drop"), 0) << k.reason;
    }
}

TEST_F(SioClientConnect, CertificateForAnotherHostIsRefused) {
    Velmor::Testing::ExchangeSim::Options options;
    options.certificateNames = {"wrong.example"};
    Velmor::Testing::ExchangeSim other(options);
    other.start();

    Probe p;
    // The client is given this sim's own CA, so the chain verifies and only the host name is left
    // to refuse.
    auto c = makeClient(p, other.caFile());
    c->set_reconnect_attempts(0);
    c->connect(other.url("localhost"));
    ASSERT_TRUE(p.waitFor("fail")) << p.describe();
    EXPECT_EQ(c->last_error(), "certificate verify failed: certificate does not match host name 'localhost'");
    EXPECT_EQ(p.count("open"), 0);
}

TEST_F(SioClientConnect, GivesUpAfterTheLastAttemptWithOneFail) {
    // A port nobody listens on: every attempt is refused by the system.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address asks for port 0, which makes the kernel pick a free port; getsockname
        // then reads back which one, and closing the socket leaves it without a listener.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::close(fd);
    }
    Probe p;
    auto c = makeClient(p);
    c->set_reconnect_attempts(2);
    // Delays of 10 ms, growing to 20 ms at most, keep the retries short.
    c->set_reconnect_delay(10);
    c->set_reconnect_delay_max(20);
    c->connect("https://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(p.waitFor("fail")) << p.describe();
    EXPECT_NE(c->last_error().find("refused"), std::string::npos) << c->last_error();
    // The client is idle again: a later connect to a live server opens.
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    // Counted after the second connect has opened, so it covers the whole run: the failed attempts
    // together gave one "fail", not one each.
    EXPECT_EQ(p.count("fail"), 1);
}
