// Closing and destroying a client in every state: nothing hangs, crashes or leaks, and no
// listener runs once the client is gone.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/sio/sio_client.h"
#include "tests/support/SioTestHelpers.h"

using namespace SioTest;

namespace {

class SioClientLifecycle : public SimTest {};

// A TCP listener that never accepts: the kernel completes the connection, and the TLS
// handshake then waits for an answer that never comes.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

TEST_F(SioClientLifecycle, CloseWhileConnectingEndsAtOnce) {
    SilentListener silent;
    Probe p;
    auto c = makeClient(p);
    c->connect(silent.url());
    const auto start = std::chrono::steady_clock::now();
    c->close();
    ASSERT_TRUE(p.waitFor("close:normal", 1, 3000)) << p.describe();
    c.reset();
    EXPECT_LT(elapsedMs(start), 2000);
    EXPECT_EQ(p.events(), std::vector<std::string>{"close:normal"});
}

TEST_F(SioClientLifecycle, DestroyWhileConnectingReturnsPromptly) {
    SilentListener silent;
    auto p = std::make_unique<Probe>();
    auto c = makeClient(*p);
    c->connect(silent.url());
    const auto start = std::chrono::steady_clock::now();
    c.reset();
    EXPECT_LT(elapsedMs(start), 2000);
    // A listener running now would touch a destroyed probe (AddressSanitizer reports it).
    p.reset();
}

TEST_F(SioClientLifecycle, CloseWhileWaitingToReconnectEndsTheWait) {
    control("push/refuse", R"({"ms":60000})");
    Probe p;
    auto c = makeClient(p);
    c->set_reconnect_delay(10000);
    c->set_reconnect_delay_max(10000);
    c->connect(sim().url());
    control("push/wait", R"({"refused":1})");
    // The refusal is noted just before the wait for the next attempt begins.
    ASSERT_TRUE(eventually([&] { return c->last_error().find("websocket upgrade refused") != std::string::npos; }))
        << c->last_error();
    const auto start = std::chrono::steady_clock::now();
    c->close();
    ASSERT_TRUE(p.waitFor("close:normal", 1, 3000)) << p.describe();
    EXPECT_LT(elapsedMs(start), 2000);
    EXPECT_EQ(p.count("open") + p.count("fail"), 0);

    // And destroying a client that waits to reconnect returns at once too.
    Probe q;
    auto d = makeClient(q);
    d->set_reconnect_delay(10000);
    d->set_reconnect_delay_max(10000);
    d->connect(sim().url());
    control("push/wait", R"({"refused":2})");
    ASSERT_TRUE(eventually([&] { return d->last_error().find("websocket upgrade refused") != std::string::npos; }));
    const auto start2 = std::chrono::steady_clock::now();
    d.reset();
    EXPECT_LT(elapsedMs(start2), 2000);
    control("push/refuse", R"({"ms":0})");
}

TEST_F(SioClientLifecycle, HundredConnectAndCloseCyclesLeaveNothingBehind) {
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        auto p = std::make_unique<Probe>();
        auto c = makeClient(*p);
        c->connect(sim().url());
        switch (i % 4) {
        case 0:  // close, then wait for the close
            ASSERT_TRUE(p->waitFor("open")) << c->last_error();
            c->close();
            ASSERT_TRUE(p->waitFor("close:normal")) << p->describe();
            break;
        case 1:  // destroy while open
            ASSERT_TRUE(p->waitFor("open")) << c->last_error();
            break;
        case 2:  // destroy while connecting
            break;
        case 3:  // synchronous close
            ASSERT_TRUE(p->waitFor("open")) << c->last_error();
            c->sync_close();
            EXPECT_EQ(p->count("close:normal"), 1);
            break;
        }
        c.reset();
        // Destroyed first: a listener that ran after the client was gone would use it freed.
        p.reset();
    }
    // Every link was closed on the server's side as well.
    control("push/wait", R"({"connected":0,"timeoutMs":15000})");
}

TEST_F(SioClientLifecycle, ClientDestroyedFromItsOwnListener) {
    Probe p;
    std::unique_ptr<sio::client> c = makeClient(p);
    c->set_open_listener([&] {
        c.reset();
        p.record("destroyed");
    });
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("destroyed")) << p.describe();
    // Its network thread finishes the close on its own.
    control("push/wait", R"({"connected":0})");
    EXPECT_EQ(p.count("close:normal"), 0);
}

TEST_F(SioClientLifecycle, SyncCloseThenConnectAgain) {
    Probe p;
    auto c = makeClient(p);
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    c->sync_close();
    EXPECT_EQ(p.count("close:normal"), 1);
    EXPECT_FALSE(c->opened());
    // A second close of an idle client does nothing.
    c->close();
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open", 2)) << c->last_error();
    EXPECT_EQ(p.count("close:normal"), 1);
}
