// Closing and destroying a client in every state: nothing hangs, crashes or leaks, and no
// listener runs once the client is gone.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>

#include "platform/sio/sio_client.h"
#include "platform/sio/sio_network_loop.h"
#include "tests/support/SioTestHelpers.h"

using namespace SioTest;

namespace {

class SioClientLifecycle : public SimTest {};

// A TCP listener that never answers: the kernel completes the connection, and the TLS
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
    ~SilentListener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(fd_);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // Whether a client's first bytes (its TLS hello) have come: it then waits for an answer.
    bool heard() {
        if (peer_ < 0) {
            pollfd queued{fd_, POLLIN, 0};
            if (::poll(&queued, 1, 0) <= 0) return false;
            peer_ = ::accept(fd_, nullptr, nullptr);
        }
        pollfd hello{peer_, POLLIN, 0};
        return ::poll(&hello, 1, 0) > 0;
    }
    // Whether the client has ended the connection it made; what it sent is read and dropped.
    bool ended() {
        if (peer_ < 0) return false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(peer_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0) return true;
            if (errno == EINTR) continue;
            return errno != EAGAIN && errno != EWOULDBLOCK;  // reset
        }
    }

private:
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

// A listener whose queue of connections is full: the kernel drops every further SYN, so a
// connect waits as it does on a network that has gone away (seconds per retry).
class FullListener {
public:
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_, 0), 0);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // A queue of no length still takes one connection: this one fills it.
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~FullListener() {
        ::close(filler_);
        ::close(listener_);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// Runs `body` on a thread of its own, which keeps what the body holds should it never return.
// True once it returned; the thread is joined then. False when it did not return within 30 s,
// which only keep such a body from hanging the suite: the thread is left to it.
bool runOnAThreadOfItsOwn(std::function<void()> body) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread thread([body = std::move(body), done]() mutable {
        body();
        body = nullptr;  // what it held goes before the caller hears of it
        done->set_value();
    });
    if (returned.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

// Destroys a client, then its probe (a listener running after the client is gone would touch
// it destroyed: AddressSanitizer reports it), on a thread of its own. False when the
// destruction did not return.
bool destroyOnAThreadOfItsOwn(std::shared_ptr<sio::client> c, std::shared_ptr<Probe> p) {
    return runOnAThreadOfItsOwn([c = std::move(c), p = std::move(p)]() mutable {
        c.reset();
        p.reset();
    });
}

// sync_close_all on a thread of its own. Empty when it did not return.
std::optional<bool> closeAllOnAThreadOfItsOwn(std::vector<std::shared_ptr<sio::client>> clients,
                                              std::vector<std::shared_ptr<Probe>> probes,
                                              std::chrono::milliseconds grace) {
    auto ended = std::make_shared<bool>(false);
    const bool returned = runOnAThreadOfItsOwn([clients = std::move(clients), probes = std::move(probes), grace, ended] {
        std::vector<sio::client*> all;
        for (const auto& c : clients) all.push_back(c.get());
        *ended = sio::client::sync_close_all(all, grace);
    });
    if (!returned) return std::nullopt;
    return *ended;
}

}  // namespace

// The close gives up a connect that waits on a peer that never answers, without waiting for
// it: the link it gave up still waits on the peer when the destruction comes, which cuts it at
// once (a close that waited for the connect to end would leave nothing to cut: the library's
// handshake time-out would have ended the link). Checked by what happened, not timed.
TEST_F(SioClientLifecycle, CloseWhileConnectingEndsAtOnce) {
    using sio::detail::network_loop;
    ASSERT_TRUE(eventually([] { return !network_loop::shared()->running(); }));
    SilentListener silent;
    auto p = std::make_shared<Probe>();
    auto c = std::shared_ptr<sio::client>(makeClient(*p));
    c->connect(silent.url());
    ASSERT_TRUE(eventually([&] { return silent.heard(); })) << "the handshake waits on the peer";
    c->close();
    // The 30 s only keep a close that never comes from hanging the suite.
    ASSERT_TRUE(p->waitFor("close:normal", 1, 30000)) << p->describe();
    EXPECT_EQ(p->events(), std::vector<std::string>{"close:normal"});

    const network_loop::stop_counts before = network_loop::shared()->stops();
    ASSERT_TRUE(destroyOnAThreadOfItsOwn(std::move(c), std::move(p))) << "the destruction did not return";
    const network_loop::stop_counts after = network_loop::shared()->stops();
    EXPECT_GE(after.links_cut - before.links_cut, 1u) << "the link given up was left to end by its time-out";
    EXPECT_EQ(after.threads_stopped - before.threads_stopped, 0u)
        << "the thread was stopped at its bound: a wait on the peer was left in it";
    EXPECT_TRUE(eventually([&] { return silent.ended(); })) << "the peer still holds the connection";
}

// The connect waits on a peer that never answers, until the library's handshake time-out
// and then the attempt's own. The destruction waits out neither: it gives the connect up and
// cuts its link at once, and the network thread, with nothing left to wait for, ends by
// itself. What the stop did is checked (a link cut, no grace run out, no thread stopped at its
// bound), not the machine's time, which load stretches.
TEST_F(SioClientLifecycle, DestroyWhileConnectingReturnsPromptly) {
    using sio::detail::network_loop;
    ASSERT_TRUE(eventually([] { return !network_loop::shared()->running(); }));
    SilentListener silent;
    auto p = std::make_shared<Probe>();
    auto c = std::shared_ptr<sio::client>(makeClient(*p));
    c->connect(silent.url());
    ASSERT_TRUE(eventually([&] { return silent.heard(); })) << "the handshake waits on the peer";
    const network_loop::stop_counts before = network_loop::shared()->stops();

    ASSERT_TRUE(destroyOnAThreadOfItsOwn(std::move(c), std::move(p))) << "the destruction did not return";
    const network_loop::stop_counts after = network_loop::shared()->stops();
    EXPECT_GE(after.links_cut - before.links_cut, 1u) << "the connect was left to end by its time-out";
    EXPECT_EQ(after.graces_run_out - before.graces_run_out, 0u) << "the connect was let run before it was cut";
    EXPECT_EQ(after.threads_stopped - before.threads_stopped, 0u)
        << "the thread was stopped at its bound: a wait on the peer was left in it";
    EXPECT_FALSE(network_loop::shared()->running()) << "the thread outlived its last client";
    EXPECT_TRUE(eventually([&] { return silent.ended(); })) << "the peer still holds the connection";
}

TEST_F(SioClientLifecycle, TheLastClientToGoJoinsTheNetworkThreadAtOnceWhenItsPeerIsSilent) {
    using sio::detail::network_loop;
    ASSERT_TRUE(eventually([] { return !network_loop::shared()->running(); }));
    // A connection given up while its TLS handshake waits on a silent peer would keep the
    // thread busy for the library's handshake timeout (5 s): a thread left to end by itself
    // would still run its handlers while the process exits, and a wait for it would hold the
    // exit up for its whole bound. The stop cuts the handshake instead.
    SilentListener silent;
    auto p = std::make_unique<Probe>();
    auto c = makeClient(*p);
    c->connect(silent.url());
    ASSERT_TRUE(eventually([&] { return silent.heard(); })) << "the handshake waits on the peer";
    EXPECT_TRUE(c->sync_close()) << "the thread was stopped at its bound: the handshake was left to time out";
    EXPECT_FALSE(network_loop::shared()->running()) << "the thread outlived its last client";
    c.reset();
    p.reset();
    // The loop is whole again: a new client connects on a new thread.
    Probe q;
    auto d = makeClient(q);
    d->connect(sim().url());
    ASSERT_TRUE(q.waitFor("open")) << d->last_error();
    d->sync_close();
    EXPECT_FALSE(network_loop::shared()->running());
}

// A connect whose name lookup is still under way when its client stops cannot be cut: once
// the name is looked up the library connects, and waits on its own timer (5 s) for a network
// that does not answer, so the thread is stopped at the bound with that still queued. Closed
// together, such clients take one bound between them (half a second), not one each (two
// seconds for these four): the bound runs out in the wait for the first such thread, and the
// others, finding it spent, are stopped at once. Checked by the bounds that ran out, not timed.
// A loaded machine can get a connect past its lookup before the stop comes, and the stop then
// cuts it (its thread ends by itself): the check needs two threads stopped at the bound, so a
// round with fewer is made again.
TEST_F(SioClientLifecycle, ClientsClosedTogetherTakeOneBoundBetweenThem) {
    using sio::detail::network_loop;
    FullListener full;
    unsigned mostStopped = 0;
    for (int round = 0; round < 5 && mostStopped < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::shared_ptr<Probe>> probes;
        std::vector<std::shared_ptr<sio::client>> clients;
        for (int i = 0; i < 4; ++i) {
            probes.push_back(std::make_shared<Probe>());
            clients.push_back(std::make_shared<sio::client>(sio::client::own_thread));
            clients.back()->set_ca_file(sim().caFile());
            probes.back()->attach(*clients.back());
            clients.back()->connect(full.url());
        }
        const network_loop::stop_counts before = network_loop::stops_of_every_loop();
        const std::optional<bool> ended = closeAllOnAThreadOfItsOwn(clients, probes, std::chrono::milliseconds(0));
        ASSERT_TRUE(ended.has_value()) << "the close did not return";
        const network_loop::stop_counts after = network_loop::stops_of_every_loop();
        const unsigned stopped = after.threads_stopped - before.threads_stopped;
        const unsigned boundsRunOut = after.bounds_run_out - before.bounds_run_out;
        EXPECT_EQ(*ended, stopped == 0) << stopped << " threads stopped at the bound";
        EXPECT_LE(boundsRunOut, 1u) << "each of the " << stopped << " threads stopped waited out a bound of its own";
        for (const auto& p : probes) EXPECT_EQ(p->events(), std::vector<std::string>{"close:normal"});
        mostStopped = std::max(mostStopped, stopped);
        clients.clear();
        probes.clear();
    }
    EXPECT_GE(mostStopped, 2u) << "the connects were meant to be still waiting at the bound";
}

// The peer keeps the links open but answers nothing, not even a close: a graceful close would
// wait for the library's close handshake (seconds), a stop allowing it a second would let
// that second run out. Allowed none, the links are cut at once and the threads end on their
// own, well within their bound. Checked by what the stop did (every link cut, no grace run
// out, no thread stopped at its bound), not timed.
TEST_F(SioClientLifecycle, ClosesLeftUnconfirmedByAPeerThatStoppedAnsweringAreCutWhenTheStopAllowsNoGrace) {
    using sio::detail::network_loop;
    ASSERT_TRUE(eventually([] { return !network_loop::shared()->running(); }));
    std::vector<std::shared_ptr<Probe>> probes;
    std::vector<std::shared_ptr<sio::client>> clients;
    for (auto thread : {sio::client::shared_thread, sio::client::shared_thread, sio::client::own_thread}) {
        probes.push_back(std::make_shared<Probe>());
        clients.push_back(std::make_shared<sio::client>(thread));
        clients.back()->set_ca_file(sim().caFile());
        probes.back()->attach(*clients.back());
        clients.back()->connect(sim().url());
    }
    for (const auto& p : probes) ASSERT_TRUE(p->waitFor("open")) << p->describe();
    sim().suspend();
    // A close asked for first, as the quit's close step asks, is left unconfirmed.
    for (const auto& c : clients) c->close();
    const network_loop::stop_counts before = network_loop::stops_of_every_loop();
    const std::optional<bool> ended = closeAllOnAThreadOfItsOwn(clients, probes, std::chrono::milliseconds(0));
    sim().resume();
    ASSERT_TRUE(ended.has_value()) << "the close did not return";
    EXPECT_TRUE(*ended) << "a thread was stopped at its bound: a link was left waiting on the peer";
    const network_loop::stop_counts after = network_loop::stops_of_every_loop();
    EXPECT_GE(after.links_cut - before.links_cut, 3u) << "an unconfirmed close was not cut";
    EXPECT_EQ(after.graces_run_out - before.graces_run_out, 0u) << "the stop waited for the unconfirmed closes";
    EXPECT_EQ(after.threads_stopped - before.threads_stopped, 0u)
        << "a thread was stopped at its bound: a link was left waiting on the peer";
    EXPECT_FALSE(network_loop::shared()->running());
    for (const auto& p : probes) EXPECT_EQ(p->events(), (std::vector<std::string>{"open", "close:normal"}));
    for (const auto& c : clients)
        EXPECT_EQ(c->last_error().find("close timed out"), std::string::npos) << "a close was waited out: " << c->last_error();
    clients.clear();
    probes.clear();
}

TEST(SioNetworkLoop, TheWaitForAThreadIsBoundedBothTimesAndWhatItLeftRunsWhenTheLoopIsHeldAgain) {
    using sio::detail::network_loop;
    const std::shared_ptr<network_loop> loop = network_loop::create();
    std::promise<void> unblock;
    const std::shared_future<void> unblocked = unblock.get_future().share();
    std::atomic<bool> entered{false};
    std::atomic<bool> nextRan{false};
    loop->acquire();
    // A handler that does not return (a listener waiting for another thread), and work
    // queued behind it.
    boost::asio::post(loop->io(), [&] {
        entered = true;
        unblocked.wait();
    });
    boost::asio::post(loop->io(), [&] { nextRan = true; });
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    loop->release();

    // The handler cannot return before the wait has: the wait returning at all shows its
    // bound. The 30 s only keep a wait without one from hanging the test.
    auto finishing = std::async(std::launch::async, [&] {
        return loop->finish_released(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    });
    const bool returned = finishing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    unblock.set_value();
    ASSERT_TRUE(returned) << "the wait for the thread to leave its handler has no bound";
    EXPECT_FALSE(finishing.get()) << "pending work was cut short";
    // Once its handler returns the thread leaves, without running what was queued behind it.
    ASSERT_TRUE(eventually([&] { return !loop->running(); }));
    EXPECT_FALSE(nextRan.load());
    // The next client to hold the loop runs it first.
    loop->acquire();
    EXPECT_TRUE(eventually([&] { return nextRan.load(); }));
    loop->release();
    EXPECT_TRUE(loop->finish_released(std::chrono::steady_clock::now() + std::chrono::seconds(2)));
    EXPECT_FALSE(loop->running());
}

TEST_F(SioClientLifecycle, ADroppedLinksLastHandlersEndBeforeTheLastClientsDestructionReturns) {
    using sio::detail::network_loop;
    ASSERT_TRUE(eventually([] { return !network_loop::shared()->running(); }));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto p = std::make_unique<Probe>();
        auto c = makeClient(*p);
        c->set_reconnecting_listener([probe = p.get()] { probe->record("reconnecting"); });
        c->connect(sim().url());
        ASSERT_TRUE(p->waitFor("open")) << c->last_error();
        control("push/drop");
        ASSERT_TRUE(p->waitFor("reconnecting")) << p->describe();
        c.reset();
        EXPECT_FALSE(network_loop::shared()->running());
        p.reset();
    }
}

// The wait for the next attempt is ten minutes long: a close or a destruction that waited it
// out would not end within the test's guard (30 s), however slow the machine.
TEST_F(SioClientLifecycle, CloseWhileWaitingToReconnectEndsTheWait) {
    constexpr unsigned kLongDelayMs = 600000;
    control("push/refuse", R"({"ms":60000})");
    Probe p;
    auto c = makeClient(p);
    c->set_reconnect_delay(kLongDelayMs);
    c->set_reconnect_delay_max(kLongDelayMs);
    c->connect(sim().url());
    control("push/wait", R"({"refused":1})");
    // The refusal is noted just before the wait for the next attempt begins.
    ASSERT_TRUE(eventually([&] { return c->last_error().find("websocket upgrade refused") != std::string::npos; }))
        << c->last_error();
    c->close();
    ASSERT_TRUE(p.waitFor("close:normal", 1, 30000)) << p.describe();
    EXPECT_EQ(p.count("open") + p.count("fail"), 0);

    // And destroying a client that waits to reconnect returns at once too. It is destroyed on
    // a thread of its own, which keeps the client and its probe should it not return.
    auto q = std::make_shared<Probe>();
    auto d = std::shared_ptr<sio::client>(makeClient(*q));
    d->set_reconnect_delay(kLongDelayMs);
    d->set_reconnect_delay_max(kLongDelayMs);
    d->connect(sim().url());
    control("push/wait", R"({"refused":2})");
    ASSERT_TRUE(eventually([&] { return d->last_error().find("websocket upgrade refused") != std::string::npos; }));
    auto destroyed = std::make_shared<std::promise<void>>();
    std::future<void> gone = destroyed->get_future();
    std::thread([d = std::move(d), q, destroyed]() mutable {
        d.reset();
        q.reset();
        destroyed->set_value();
    }).detach();
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the destruction waited for the next attempt";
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
    // The network thread finishes the close on its own.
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

TEST_F(SioClientLifecycle, ClientsShareOneThreadYetCloseApart) {
    Probe pa, pb;
    std::mutex idsMutex;
    std::vector<std::thread::id> ids;
    auto a = makeClient(pa);
    std::unique_ptr<sio::client> b = makeClient(pb);
    for (auto* pair : {&a, &b}) {
        Probe& p = pair == &a ? pa : pb;
        (*pair)->set_open_listener([&] {
            {
                std::lock_guard<std::mutex> g(idsMutex);
                ids.push_back(std::this_thread::get_id());
            }
            p.record("open");
        });
        p.listen(**pair, "m");
    }
    a->connect(sim().url());
    b->connect(sim().url());
    ASSERT_TRUE(pa.waitFor("open")) << a->last_error();
    ASSERT_TRUE(pb.waitFor("open")) << b->last_error();
    {
        std::lock_guard<std::mutex> g(idsMutex);
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[0], ids[1]);
    }
    EXPECT_TRUE(sio::detail::network_loop::shared()->running());

    // Closing one leaves the other receiving on the same thread.
    a->socket()->emit("addPushType", pushType("vq_btc_ticker"));
    b->socket()->emit("addPushType", pushType("vq_btc_ticker"));
    control("push/wait", R"({"channel":"vq_btc_ticker","subscribers":2})");
    a->sync_close();
    EXPECT_EQ(pa.count("close:normal"), 1);
    control("push/send", R"({"channel":"vq_btc_ticker","data":7})");
    ASSERT_TRUE(pb.waitFor(R"(m:[{"type":"vq_btc_ticker","data":7}])")) << pb.describe();
    EXPECT_EQ(pa.count(R"(m:[{"type":"vq_btc_ticker","data":7}])"), 0);

    // A client destroyed from another client's listener closes on its own.
    a->set_open_listener([&] {
        b.reset();
        pa.record("destroyed b");
    });
    a->connect(sim().url());
    ASSERT_TRUE(pa.waitFor("destroyed b")) << pa.describe();
    control("push/wait", R"({"connected":1})");
    a->socket()->emit("addPushType", pushType("vq_btc_ticker"));
    control("push/wait", R"({"channel":"vq_btc_ticker","subscribers":1})");
    control("push/send", R"({"channel":"vq_btc_ticker","data":8})");
    ASSERT_TRUE(pa.waitFor(R"(m:[{"type":"vq_btc_ticker","data":8}])")) << pa.describe();
    EXPECT_EQ(pb.count("close:normal"), 0);

    // A client with a thread of its own runs its listeners there.
    Probe po;
    std::thread::id ownId;
    auto own = std::make_unique<sio::client>(sio::client::own_thread);
    own->set_ca_file(sim().caFile());
    own->set_open_listener([&] {
        {
            std::lock_guard<std::mutex> g(idsMutex);
            ownId = std::this_thread::get_id();
        }
        po.record("open");
    });
    own->connect(sim().url());
    ASSERT_TRUE(po.waitFor("open")) << own->last_error();
    {
        std::lock_guard<std::mutex> g(idsMutex);
        EXPECT_NE(ownId, ids[0]);
    }
    own.reset();

    // With no client left the thread ends; the next connect starts it again.
    a.reset();
    EXPECT_TRUE(eventually([] { return !sio::detail::network_loop::shared()->running(); }));
    Probe pc;
    auto c = makeClient(pc);
    c->connect(sim().url());
    ASSERT_TRUE(pc.waitFor("open")) << c->last_error();
    EXPECT_TRUE(sio::detail::network_loop::shared()->running());
}
