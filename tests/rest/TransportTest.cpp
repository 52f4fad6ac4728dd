// The HTTPS exchange and the request lifecycle against the loopback exchange over real TLS.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/LoginRequests.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/CurlEasy.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestCertificates.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

// Each test starts from the simulator's settings with the exchange's record of requests reset. The
// settings are set through a static call and outlive a test, so TearDown puts them back even for a
// test that changed the timeout, the CA or the resolve list.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
    }
    void TearDown() override { HttpsExchange::setSettings(simSettings()); }

    // Runs one public request to its end. A new request is made for each call because a request
    // can be executed once and deletes itself after its delivery.
    static Delivery<UserInfoRequest> userInfo() {
        return run(new UserInfoRequest(), UserInfoRequest::Url::create("cn"));
    }
};

// Turns a delivered failure into a text the case tables can compare. No exception gives "none",
// which the tables use for a success; an exception outside the four classes gives "Exception".
const char* className(const std::shared_ptr<OS::Exception>& e) {
    if (!e) return "none";
    if (e->isInstanceOf(ConnectionException::classId)) return "ConnectionException";
    if (e->isInstanceOf(SocketTimeoutException::classId)) return "SocketTimeoutException";
    if (e->isInstanceOf(HttpResponseException::classId)) return "HttpResponseException";
    if (e->isInstanceOf(JSONException::classId)) return "JSONException";
    return "Exception";
}

}  // namespace

// Each case scripts one reply and sends one request. The sum of both counters must be 1, so a
// request that told both listeners, or neither, fails the case even when the class is right.
TEST_F(TransportTest, ScriptedFailuresReachTheFailureListenersAsTheirClass) {
    struct Case {
        const char* name;
        const char* script;
        const char* expected;  // exception class, or "none" for a success delivery
    };
    // The size cases sit on both sides of the limit: 1048575 is still delivered and 1048576 ends
    // as a connection failure. Bodies that cannot be parsed count as delivered, with success
    // false, and not as a JSONException.
    const Case cases[] = {
        {"HTTP 500 with a JSON body", R"({"status":500,"json":{"result":true}})", "HttpResponseException"},
        {"HTTP 404", R"({"status":404,"body":"nope"})", "HttpResponseException"},
        // Once: a POST whose connection dies is not sent again, so the next try would succeed.
        {"connection closed without an answer", R"({"close":true})", "ConnectionException"},
        {"reply one byte over the limit", R"({"oversize":1048576})", "ConnectionException"},
        {"reply exactly at the limit", R"({"oversize":1048575})", "none"},
        {"body that is not JSON", R"({"body":"<html>maintenance</html>"})", "none"},
        {"truncated JSON", R"({"body":"{\"result\":fa"})", "none"},
    };
    // Delivered, but only an object can be the exchange's yes.
    const std::string accepted = "reply exactly at the limit";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSim();
        script("api/userinfo.do", c.script);
        auto d = userInfo();
        EXPECT_EQ(d.successCount + d.failureCount, 1);
        EXPECT_STREQ(className(d.failure), c.expected);
        // A failure has no response to look at, so the members are checked for the "none" cases.
        // Comparing c.name with accepted compares the characters, because accepted is a
        // std::string; two char pointers would compare addresses.
        if (std::string(c.expected) == "none") {
            EXPECT_TRUE(d.response);
            // EXPECT_TRUE does not stop the test, so a missing response has to be skipped here
            // before it is dereferenced.
            if (!d.response) continue;
            // Whatever the body held, it has no usable members; only an object accepts.
            EXPECT_EQ(d.response->success, c.name == accepted);
            EXPECT_TRUE(d.response->nickName.empty());
        }
    }
}

TEST_F(TransportTest, TimeOutGivesSocketTimeoutException) {
    auto s = simSettings();
    // The reply is held back for 3000 ms and the whole exchange may take 500 ms, so the limit ends
    // it long before the answer comes.
    s.totalTimeoutMs = 500;
    HttpsExchange::setSettings(s);
    script("api/userinfo.do", R"({"delayMs":3000})");
    auto d = userInfo();
    EXPECT_STREQ(className(d.failure), "SocketTimeoutException");
}

// The url is built by hand to reach port 1 instead of the simulator. The refused connect must have
// the class of a broken connection, not that of a time-out.
TEST_F(TransportTest, NoListenerGivesConnectionException) {
    auto url = std::make_shared<Url>("https", "localhost:1", "api/userinfo.do");
    auto d = run(new UserInfoRequest(), url);
    EXPECT_STREQ(className(d.failure), "ConnectionException");
}

// Each case spoils one part of the trust check and leaves the rest as it was. The failure class
// alone would not tell a refused handshake from a connection lost later, so each case also checks
// that no request was received.
TEST_F(TransportTest, PeerAndHostAreVerified) {
    TempDir dir;
    auto otherCa = TestCertificates::makeCa(dir.path(), "other", "Some Other CA");

    struct Case {
        const char* name;
        std::string caPath;
        std::vector<std::string> resolve;
        std::string host;
    };
    // The port is part of both the url's host and the resolve entry, and the two must agree for
    // the entry to apply.
    const std::string port = std::to_string(SimEnvironment::sim().port());
    const Case cases[] = {
        {"a CA that did not sign the server", otherCa.cert, {}, "localhost:" + port},
        {"a host name the certificate does not name", SimEnvironment::sim().caFile(),
         {"wrong.example:" + port + ":127.0.0.1"}, "wrong.example:" + port},
        {"a CA file that is missing", dir.file("missing.pem"), {}, "localhost:" + port},
        {"no CA file at all", "", {}, "localhost:" + port},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSim();
        auto s = simSettings();
        s.caPath = c.caPath;
        // An entry has libcurl's form HOST:PORT:ADDRESS. It sends wrong.example to the loopback
        // address without DNS, so the connection itself succeeds and the name in the certificate
        // is what fails.
        s.resolve = c.resolve;
        HttpsExchange::setSettings(s);
        auto d = run(new UserInfoRequest(), std::make_shared<Url>("https", c.host, "api/userinfo.do"));
        EXPECT_STREQ(className(d.failure), "ConnectionException");
        EXPECT_TRUE(receivedRequests().empty()) << "the request reached the server";
    }
    // The same resolve trick with a name the certificate holds works, so the cases above
    // failed for the reason they name.
    auto s = simSettings();
    s.resolve = {"localhost:" + port + ":127.0.0.1"};
    HttpsExchange::setSettings(s);
    auto ok = run(new UserInfoRequest(), UserInfoRequest::Url::create("cn"));
    EXPECT_EQ(ok.successCount, 1);
}

// The two requests run one after the other, so r[0] is the GET and r[1] the POST.
TEST_F(TransportTest, GetCarriesTheQueryInTheUrlAndPostInTheBody) {
    FuturesOrderQuery q;
    q.site = "com";
    q.orderId = "77";
    q.contractId = "201612300034";
    auto account = makeAccount("com", "getter");
    run(new FuturesEntrustDetailRequest(account), FuturesEntrustDetailRequest::Url::create(q));
    run(new UserInfoRequest(), UserInfoRequest::Url::create("com"));
    auto r = receivedRequests();
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].method, "GET");
    // The whole string is compared, which pins the order of the parameters too. The query object
    // was given the order and contract ids; status=0, currentPage=1 and pageSize=20 are there
    // although the test did not set them.
    EXPECT_EQ(r[0].query,
              "isClient=5&orderId=77&contractId=201612300034&status=0&currentPage=1&pageSize=20");
    EXPECT_EQ(r[0].body, "");
    EXPECT_EQ(r[1].method, "POST");
    EXPECT_FALSE(r[1].hasQuery);
    EXPECT_EQ(r[1].body, "isClient=5");
    EXPECT_EQ(r[1].contentType, "application/x-www-form-urlencoded");
    // The referer is the bare origin, without a path or a closing slash.
    EXPECT_EQ(r[1].referer, "https://localhost:" + std::to_string(SimEnvironment::sim().port()));
    EXPECT_EQ(r[1].userAgent, HttpsExchange::userAgent());
    // The line above compares the text with its own source and would accept any value; the length
    // catches an edit of the text.
    EXPECT_EQ(std::string(HttpsExchange::userAgent()).size(), 47u);
}

// The reply sets a cookie. It must show up in the lines read from the request and leave the
// account's store alone, both its raw lines and its parsed cookies.
TEST_F(TransportTest, CookiesSetByTheServerLandInTheRequestsOwnStoreOnly) {
    auto account = makeAccount("cn", "cookies");
    // Taken before the request runs, so that a line added to the account by the exchange shows up
    // as a difference.
    const int accountLines = account->getCookieStore()->lines.size();
    script("api/getAssets.do",
           R"({"setCookies":["extra=v1; Path=/"]})");
    auto d = run(new GetAssetsRequest(account), GetAssetsRequest::Url::create("cn"));
    ASSERT_EQ(d.successCount, 1);
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].cookie.find("coin_session_id="), std::string::npos);
    // The request's store holds what libcurl knows after the reply: the sent cookie and the
    // new one, as Netscape lines.
    bool sawExtra = false;
    // The name and the value are the last two tab-separated fields of a Netscape line. Searching
    // with the leading tab keeps a longer name that ends in "extra" from matching.
    for (const auto& line : d.cookieLines)
        if (line.find("\textra\tv1") != std::string::npos) sawExtra = true;
    EXPECT_TRUE(sawExtra);
    EXPECT_EQ(account->getCookieStore()->lines.size(), accountLines);
    EXPECT_FALSE(account->getCookieStore()->cookies.containsKey("extra"));
}

// The reply has status 500 and a Set-Cookie header. The store must still hold exactly the line put
// in before the request, so "late" is not taken over.
TEST_F(TransportTest, ErrorStatusLeavesTheStoreAsSent) {
    script("api/userinfo.do", R"({"status":500,"setCookies":["late=x; Path=/"]})");
    auto* request = new UserInfoRequest();
    // The seven fields are domain, subdomain flag, path, secure flag, expiry, name and value.
    // Expiry 0 marks a session cookie.
    request->getCookieStore()->addCookieLine("localhost\tFALSE\t/\tFALSE\t0\tmine\t1");
    std::vector<std::string> lines;
    // The store is read inside the listener, while the request still exists; after the delivery it
    // deletes itself and the pointer must not be used.
    UserInfoRequest::FailureCallback onFailure = [&lines](const UserInfoRequest& rq, const auto&) {
        for (int i = 0; i < rq.getCookieStore()->lines.size(); ++i)
            lines.push_back(rq.getCookieStore()->lines.get(i));
    };
    request->failureListeners.add(&onFailure);
    request->execute(UserInfoRequest::Url::create("cn"));
    // The store holds at least one line, so a non-empty copy also serves as the sign that the
    // failure was delivered.
    pumpUntil([&lines] { return !lines.empty(); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "localhost\tFALSE\t/\tFALSE\t0\tmine\t1");
}

TEST_F(TransportTest, PrivateRequestCopiesTheAccountsCookiesAtExecute) {
    auto account = makeAccount("cn", "copier");
    auto* request = new GetAssetsRequest(account);
    int done = 0;
    GetAssetsRequest::SuccessCallback onSuccess = [&done](const auto&, const auto&) { ++done; };
    request->successListeners.add(&onSuccess);
    // From here on the request must work with its own copy. If it still shared the account's
    // store, the cookie added next could travel with it.
    request->execute(GetAssetsRequest::Url::create("cn"));
    // Changed after execute: must not reach the request.
    account->getCookieStore()->addCookieLine("localhost\tFALSE\t/\tFALSE\t0\tlater\t1");
    pumpUntil([&done] { return done > 0; });
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 1u);
    // The missing "later" alone could mean that no cookie was sent at all, so the session cookie
    // of the account is looked for as well.
    EXPECT_EQ(r[0].cookie.find("later="), std::string::npos);
    EXPECT_NE(r[0].cookie.find("coin_session_id="), std::string::npos);
}

// A public request has no account to copy cookies from, and its new store is empty. Cookies of
// earlier exchanges must not fill the gap.
TEST_F(TransportTest, PublicRequestWithEmptyStoreSendsNoCookie) {
    userInfo();
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].cookie, "");
}

// The second execute must throw without disturbing the first: the first is still delivered, once,
// and one request reaches the server.
TEST_F(TransportTest, SecondExecuteThrowsAndSendsOnce) {
    auto* request = new UserInfoRequest();
    int calls = 0;
    UserInfoRequest::SuccessCallback onSuccess = [&calls](const auto&, const auto&) { ++calls; };
    request->successListeners.add(&onSuccess);
    request->successListeners.add(&onSuccess);  // a second subscription of one callback counts once
    auto url = UserInfoRequest::Url::create("cn");
    request->execute(url);
    EXPECT_THROW(request->execute(url), OS::Exception);
    pumpUntil([&calls] { return calls > 0; });
    // Also covers the doubled subscription above: if both entries counted, one delivery would give
    // 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(receivedRequests().size(), 1u);
}

namespace {
// Tells when the request has deleted itself at the end of its delivery.
class ObservedUserInfoRequest : public UserInfoRequest {
public:
    // The flag belongs to the test and is written by the destructor, so it must outlive the
    // request.
    explicit ObservedUserInfoRequest(bool* gone) : gone_(gone) {}
    // The request is deleted from within its base class, and the virtual destructor is what makes
    // that deletion reach this line.
    ~ObservedUserInfoRequest() override { *gone_ = true; }

private:
    bool* gone_;
};
}  // namespace

// The 200 ms delay leaves time for cancel to come before the answer. Both callbacks count into the
// same variable, so a delivery of either kind would show.
TEST_F(TransportTest, CancelledRequestDeliversNothing) {
    script("api/userinfo.do", R"({"delayMs":200})");
    bool gone = false;
    auto* request = new ObservedUserInfoRequest(&gone);
    int calls = 0;
    UserInfoRequest::SuccessCallback onSuccess = [&calls](const auto&, const auto&) { ++calls; };
    UserInfoRequest::FailureCallback onFailure = [&calls](const auto&, const auto&) { ++calls; };
    request->successListeners.add(&onSuccess);
    request->failureListeners.add(&onFailure);
    request->execute(UserInfoRequest::Url::create("cn"));
    request->cancel();
    // The server answers; the delivery is dropped and the request still deletes itself.
    pumpUntil([&gone] { return gone; });
    EXPECT_EQ(calls, 0);
    // Cancelling drops the delivery, not the exchange: the server still receives the request.
    EXPECT_EQ(receivedRequests().size(), 1u);
}

// The missing account is reported through the failure listener and not thrown out of execute. The
// class is none of the transport or parse classes, which sets it apart from a network failure.
TEST_F(TransportTest, PrivateRequestWithoutAccountFailsWithoutSending) {
    auto d = run(new GetAssetsRequest(nullptr), GetAssetsRequest::Url::create("cn"));
    EXPECT_EQ(d.failureCount, 1);
    EXPECT_STREQ(className(d.failure), "Exception");
    EXPECT_TRUE(receivedRequests().empty());
}

// Each userInfo call waits for its delivery, so the connection is idle again when the next request
// starts. The same connection number on all five means that one handshake served them.
TEST_F(TransportTest, SequentialRequestsReuseOneConnection) {
    for (int i = 0; i < 5; ++i) userInfo();
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 5u);
    for (const auto& x : r) EXPECT_EQ(x.connection, r[0].connection);
}

// The first request both sends a session cookie and receives a new one; the second has an empty
// store and must send neither.
TEST_F(TransportTest, KeptHandlesSendOnlyTheirOwnRequestsCookies) {
    // Exchanges run one after another on the same pool thread and kept handle: cookies sent
    // or set in one exchange must not ride along with the next.
    auto account = makeAccount("cn", "kept");
    script("api/getAssets.do", R"({"setCookies":["extra=v1; Path=/"]})");
    run(new GetAssetsRequest(account), GetAssetsRequest::Url::create("cn"));
    userInfo();
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].cookie.find("coin_session_id="), std::string::npos);
    EXPECT_EQ(r[1].cookie, "");
    // Without this check the empty cookie above could simply come from a new connection, and the
    // reuse would not have been tested.
    EXPECT_EQ(r[1].connection, r[0].connection);
}

namespace {
// Sends `count` user-info requests at once to the url and waits for all of them.
void burst(int count, const std::string& host) {
    int delivered = 0;
    UserInfoRequest::SuccessCallback ok = [&delivered](const auto&, const auto&) { ++delivered; };
    // A failure is counted too. Otherwise the wait below would not see its total after a failed
    // request, and the test would hang on instead of reporting it.
    UserInfoRequest::FailureCallback failed = [&delivered](const auto&, const auto&) {
        ++delivered;
        ADD_FAILURE() << "a request of the burst failed";
    };
    // All requests are started before the first wait, which is what puts them in flight together
    // and makes them need a connection each.
    for (int i = 0; i < count; ++i) {
        auto* rq = new UserInfoRequest();
        rq->successListeners.add(&ok);
        rq->failureListeners.add(&failed);
        rq->execute(std::make_shared<Url>("https", host, "api/userinfo.do"));
    }
    pumpUntil([&] { return delivered == count; });
}
}  // namespace

TEST_F(TransportTest, NewConnectionsResumeTlsSessionsWithTicketsOfTheirOwn) {
    // The exchange accepts a TLS 1.3 ticket once and hands out two after a full handshake.
    // Offering one ticket to every new connection (one cached session per host) would let
    // only one of two parallel connections resume; each must get a ticket of its own. The
    // address form of the host keeps this peer's tickets apart from the other tests'.
    const std::string host = "127.0.0.1:" + std::to_string(SimEnvironment::sim().port());
    // A kept connection needs no handshake, so it would say nothing about tickets. Dropping the
    // connections forces a new handshake.
    dropConnections();
    // This single full handshake brings in the two tickets that the pair of connections further
    // down uses up.
    burst(1, host);
    auto first = receivedRequests();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].tlsSessionReused) << "a ticket for this peer existed before";

    resetSim();
    dropConnections();
    // Two requests at once need two connections, and two tickets are in stock. With one ticket
    // shared between them, one of the two would show a full handshake.
    burst(2, host);
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 2u);
    for (const auto& x : r) EXPECT_TRUE(x.tlsSessionReused) << "connection " << x.connection;

    // Tickets are kept per trust setting: under another CA bundle none is offered, so the
    // server is verified again and refused.
    TempDir dir;
    auto otherCa = TestCertificates::makeCa(dir.path(), "other", "Some Other CA");
    auto s = simSettings();
    s.caPath = otherCa.cert;
    HttpsExchange::setSettings(s);
    resetSim();
    // A connection opened under the old CA would carry the request without another check of the
    // server, so it has to go first.
    dropConnections();
    auto d = userInfo();
    EXPECT_STREQ(className(d.failure), "ConnectionException");
    EXPECT_TRUE(receivedRequests().empty());
}

TEST_F(TransportTest, PostOnAWarmConnectionThatDiesIsSentOnce) {
    // A kept connection dies after the server has read an order and before it answers: the
    // order may have been placed, so it is not sent again on a new connection.
    auto account = makeAccount("com", "warm");
    // This request opens the connection and leaves it warm. Its success is required, because the
    // rest of the test compares connection numbers with it.
    ASSERT_EQ(run(new GetAssetsRequest(account), GetAssetsRequest::Url::create("com")).successCount, 1);
    script("future/api/trade.do", R"({"close":true})");
    FuturesTradeParam order;
    order.contractId = "201612300034";
    order.amount = "5";
    auto d = run(new FuturesTradeRequest(account), FuturesTradeRequest::Url::create(order));
    EXPECT_EQ(d.successCount, 0);
    EXPECT_EQ(d.failureCount, 1);
    EXPECT_STREQ(className(d.failure), "ConnectionException");
    auto r = receivedRequests();
    // Two entries are the warm-up and the order. A third would be the order sent again.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].path, "future/api/trade.do");
    EXPECT_EQ(r[1].connection, r[0].connection) << "the order did not go out on the warm connection";

    // The next order takes a new connection and is answered.
    auto again = run(new FuturesTradeRequest(account), FuturesTradeRequest::Url::create(order));
    // The close script was used up by the first order, so this one gets a normal answer.
    EXPECT_EQ(again.successCount, 1);
    EXPECT_EQ(receivedRequests().size(), 3u);
}

// The counterpart of the order test above: the same death of a warm connection, but with a GET,
// which ends in a success that the caller cannot tell from an undisturbed one.
TEST_F(TransportTest, GetOnAWarmConnectionThatDiesIsAskedAgain) {
    // A read changes nothing at the server: it may go again on a new connection.
    ASSERT_EQ(run(new TickerInfoRequest(), TickerInfoRequest::Url::create("com")).successCount, 1);
    script("future/api/allTicker.do", R"({"close":true})");
    auto d = run(new TickerInfoRequest(), TickerInfoRequest::Url::create("com"));
    EXPECT_EQ(d.successCount, 1);
    auto r = receivedRequests();
    // The three entries are the warm-up, the attempt that died on the same connection, and the
    // repeat on another one.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].connection, r[0].connection);
    EXPECT_NE(r[2].connection, r[1].connection);
}

// Each case makes one curl option fail to be set. An option that guards the exchange must stop the
// request before anything is sent; one that merely saves time must not.
TEST_F(TransportTest, ARefusedSecurityOptionFailsTheRequestUnsent) {
    struct Case {
        const char* name;
        CURLoption option;
        const char* expected;
    };
    const Case cases[] = {
        {"peer verification", CURLOPT_SSL_VERIFYPEER, "ConnectionException"},
        {"host verification", CURLOPT_SSL_VERIFYHOST, "ConnectionException"},
        {"CA bundle", CURLOPT_CAINFO, "ConnectionException"},
        {"https only", CURLOPT_PROTOCOLS_STR, "ConnectionException"},
        {"redirects https only", CURLOPT_REDIR_PROTOCOLS_STR, "ConnectionException"},
        {"redirects judged by the exchange", CURLOPT_FOLLOWLOCATION, "ConnectionException"},
        {"cookies of the request only", CURLOPT_COOKIELIST, "ConnectionException"},
        {"one attempt for a POST", CURLOPT_PREREQFUNCTION, "ConnectionException"},
        // Costs speed only: the request still goes out, verified.
        {"TLS session cache", CURLOPT_SSL_SESSIONID_CACHE, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSim();
        CurlEasy::refuseOptionForTesting(c.option);
        auto d = userInfo();
        // Passing 0 lifts the refusal. It is lifted right after the request, so it cannot leak
        // into the next case or the next test.
        CurlEasy::refuseOptionForTesting(0);
        EXPECT_STREQ(className(d.failure), c.expected);
        // One request for a case that goes through, none for a case that fails. The count shows
        // that the failure came before the send.
        EXPECT_EQ(receivedRequests().size(), std::string(c.expected) == "none" ? 1u : 0u);
    }
}

TEST_F(TransportTest, PlainHttpIsNeverSent) {
    // A listener that would see the connection if one were made.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The address is zeroed, so the port is 0 and bind lets the system pick a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    // Reads back the port the system picked. len is both input and output: the size of the buffer
    // going in, the size of the address coming out.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    // The port is stored in network byte order, so ntohs is needed before it is written as a
    // number.
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    auto d = run(new UserInfoRequest(), std::make_shared<Url>("http", host, "api/userinfo.do"));
    EXPECT_STREQ(className(d.failure), "ConnectionException");
    pollfd p{listener, POLLIN, 0};
    // A listening socket becomes readable when a connection is waiting, even if nobody accepts it.
    // The timeout of 0 asks without waiting, which is enough because the request has already
    // ended; a result of 0 means that nobody connected.
    EXPECT_EQ(poll(&p, 1, 0), 0) << "a connection was opened for an http URL";
    close(listener);
}

// Each case queues redirects for one path and compares the chain of methods the server saw. A
// redirect that is not followed ends as an HttpResponseException, since its own 3xx status is then
// the final answer.
TEST_F(TransportTest, RedirectsStayOnTheRequestsHostAndUnderTheLimit) {
    const std::string own = SimEnvironment::sim().url();  // https://localhost:<port>
    const std::string other = SimEnvironment::sim().url("127.0.0.1");
    const std::string plain = "http://localhost:" + std::to_string(SimEnvironment::sim().port());
    struct Case {
        const char* name;
        std::vector<std::string> scripts;  // for "api/userinfo.do", in order
        const char* expected;              // the exception class, or "none"
        std::vector<std::string> methods;  // of the requests the exchange received
        bool bodyCarried;                  // the last request carried the form body
    };
    auto redirect = [](const std::string& to, int status = 302) {
        return R"({"redirect":")" + to + R"(/api/userinfo.do","redirectStatus":)" + std::to_string(status) + "}";
    };
    // The limit is counted in redirects, not requests: five redirects make six requests, the last
    // answered normally. With six scripts there are six requests as well, but the sixth reply is
    // again a redirect and is refused.
    const Case cases[] = {
        {"302 on its own host goes on as a GET", {redirect(own)}, "none", {"POST", "GET"}, false},
        {"303 on its own host goes on as a GET", {redirect(own, 303)}, "none", {"POST", "GET"}, false},
        {"307 on its own host repeats the POST", {redirect(own, 307)}, "none", {"POST", "POST"}, true},
        {"308 on its own host repeats the POST", {redirect(own, 308)}, "none", {"POST", "POST"}, true},
        {"another host is not followed", {redirect(other)}, "HttpResponseException", {"POST"}, true},
        {"a 307 to another host is not followed", {redirect(other, 307)}, "HttpResponseException", {"POST"}, true},
        {"plain http is not followed", {redirect(plain)}, "HttpResponseException", {"POST"}, true},
        {"five redirects are followed",
         {redirect(own, 307), redirect(own, 307), redirect(own, 307), redirect(own, 307), redirect(own, 307)},
         "none", {"POST", "POST", "POST", "POST", "POST", "POST"}, true},
        {"a sixth is not",
         {redirect(own, 307), redirect(own, 307), redirect(own, 307), redirect(own, 307), redirect(own, 307),
          redirect(own, 307)},
         "HttpResponseException", {"POST", "POST", "POST", "POST", "POST", "POST"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSim();
        // One script serves one request. When the queue is used up the server answers normally,
        // which ends the chain.
        for (const auto& text : c.scripts) script("api/userinfo.do", text);
        auto* request = new UserInfoRequest();
        // Gives the public request a cookie, so the check at the end of the loop can show that it
        // goes along on every hop within the host.
        request->getCookieStore()->addCookieLine(sessionCookieLine());
        auto d = run(request, UserInfoRequest::Url::create("cn"));
        EXPECT_STREQ(className(d.failure), c.expected);
        auto r = receivedRequests();
        std::vector<std::string> methods;
        for (const auto& x : r) methods.push_back(x.method);
        EXPECT_EQ(methods, c.methods);
        // back() on an empty vector is undefined, and the comparison above has already reported
        // the missing requests.
        if (r.empty()) continue;
        EXPECT_EQ(r.back().body, c.bodyCarried ? "isClient=5" : "");
        for (const auto& x : r) EXPECT_NE(x.cookie.find("coin_session_id="), std::string::npos);
    }
}

TEST_F(TransportTest, ARedirectToASiteHostCarriesNoBodyAndNoCookie) {
    // The exchange's other name stands for another site's host here.
    const std::string site = "127.0.0.1:" + std::to_string(SimEnvironment::sim().port());
    // Works on the exchange directly, below the request classes, because the list of allowed
    // redirect hosts and the raw result are set and read here.
    HttpsExchange::Request request;
    request.method = HttpsExchange::kPost;
    request.url = SimEnvironment::sim().url() + "/api/userinfo.do";
    request.form = "isClient=5&password=secret";
    request.referer = SimEnvironment::sim().url();
    // Cookies for both hosts: none may go to the other one.
    request.cookieLines = {"localhost\tFALSE\t/\tFALSE\t0\tmine\t1", "127.0.0.1\tFALSE\t/\tFALSE\t0\ttheirs\t2"};
    // The list permits the hop to this host. It does not permit the body or the cookies to go with
    // it.
    request.redirectHosts = {site};

    // A 307 asks for the POST to be repeated with its body. Even to a permitted host that is
    // refused, and perform returns the 307 as its result.
    script("api/userinfo.do", R"({"redirect":"https://)" + site + R"(/api/userinfo.do","redirectStatus":307})");
    auto refused = HttpsExchange::perform(request);
    EXPECT_EQ(refused.httpStatus, 307) << "a body went to another host";
    EXPECT_EQ(receivedRequests().size(), 1u);

    resetSim();
    // No redirectStatus is given this time, and the server's default lets the POST go on as a GET.
    // Without a body the hop is allowed.
    script("api/userinfo.do", R"({"redirect":"https://)" + site + R"(/api/userinfo.do"})");
    auto followed = HttpsExchange::perform(request);
    EXPECT_EQ(followed.httpStatus, 200);
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 2u);
    // The first host gets the cookie of its own domain and not the one stored for 127.0.0.1.
    EXPECT_EQ(r[0].cookie, "mine=1");
    EXPECT_EQ(r[1].method, "GET");
    EXPECT_EQ(r[1].body, "");
    // The store does hold a cookie for this host, so domain matching alone would have sent it; the
    // empty value shows that cookies are left out on purpose after the change of host.
    EXPECT_EQ(r[1].cookie, "");
    // The request's cookies are all still there for its store.
    int kept = 0;
    // Leaving cookies out of the second hop must not lose them from the result, from which the
    // store is filled again.
    for (const auto& line : followed.cookies)
        if (line.find("\tmine\t1") != std::string::npos || line.find("\ttheirs\t2") != std::string::npos) ++kept;
    EXPECT_EQ(kept, 2);
}
