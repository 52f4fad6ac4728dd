// The only file that sees websocketpp (and, with the network loop, asio): they are heavy to
// compile and their types stay out of every public header.

#include "platform/sio/sio_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <vector>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include "platform/sio/sio_backoff.h"
#include "platform/sio/sio_network_loop.h"
#include "platform/sio/sio_packet.h"
#include "platform/sio/sio_reason.h"
#include "platform/sio/sio_url.h"
#include "platform/sio/sio_utf8.h"

namespace sio {
namespace detail {

namespace {

// websocketpp finds the host's byte order on first use, in a function-local static that every
// network thread framing a long message may write at the same moment. Settle it while the
// process is still single-threaded.
[[maybe_unused]] const bool kByteOrderSettled = (websocketpp::lib::net::_htonll(1), true);

// websocketpp's error log, reduced to the first error since it was last cleared. The library
// reports a failed connect only as "Underlying Transport Error" and writes the system's
// reason ("Connection refused") to this log, followed by errors of its own clean-up; the
// client keeps the first one instead of printing them.
// Threading: written and read on the network thread only.
class FirstErrorLog {
public:
    typedef websocketpp::log::level level;
    typedef websocketpp::log::channel_type_hint::value hint;

    explicit FirstErrorLog(hint = websocketpp::log::channel_type_hint::error) {}
    FirstErrorLog(level, hint) {}
    void set_ostream(std::ostream* = nullptr) {}
    void set_channels(level) {}
    void clear_channels(level) {}
    void write(level, const std::string& msg) { keep(msg); }
    void write(level, const char* msg) { keep(msg); }
    bool static_test(level) const { return true; }
    bool dynamic_test(level) { return true; }

    // The system's words of the first error ("asio async_connect error: system:111
    // (Connection refused)" gives "Connection refused"), or empty; then clears the log.
    std::string takeReason() {
        std::string reason = systemWords(first_);
        first_.clear();
        return reason;
    }
    void clear() { first_.clear(); }

private:
    void keep(const std::string& msg) {
        if (first_.empty() && msg.find(" error: ") != std::string::npos) first_ = msg;
    }
    std::string first_;
};

// websocketpp's TLS client with shorter bounds on the steps that can stall, so that a close
// or a destruction facing a silent peer ends in seconds.
struct TlsConfig : public websocketpp::config::asio_tls_client {
    typedef TlsConfig type;
    typedef websocketpp::config::asio_tls_client base;
    typedef FirstErrorLog elog_type;

    struct transport_config : public base::transport_config {
        typedef TlsConfig::elog_type elog_type;
        static const long timeout_dns_resolve = 5000;
        static const long timeout_connect = 5000;
        static const long timeout_socket_pre_init = 5000;
        static const long timeout_socket_post_init = 5000;
        // How long a TLS close waits for the peer's close_notify. Nothing is lost by not
        // hearing it, and a peer that answers nothing kept the network thread busy past the
        // bound a quit gives it (kThreadEndMs), so it stays well under that bound.
        static const long timeout_socket_shutdown = 200;
    };
    typedef websocketpp::transport::asio::endpoint<transport_config> transport_type;

    static const long timeout_open_handshake = 10000;
    static const long timeout_close_handshake = 2000;
};

}  // namespace
}  // namespace detail
}  // namespace sio

namespace websocketpp {
namespace processor {

// The payload of an incoming frame, as the websocket layer takes it, with the UTF-8 check of
// text frames done by check_utf8 (the same verdict, several times faster on the mostly-ASCII
// frames of the push server: it was the largest single cost of receiving a depth update).
// Declared before anything instantiates the processor for this configuration.
template <>
size_t hybi13<sio::detail::TlsConfig>::process_payload_bytes(uint8_t* buf, size_t len, lib::error_code& ec) {
    if (frame::get_masked(m_basic_header))
        m_current_msg->prepared_key = frame::byte_mask_circ(buf, len, m_current_msg->prepared_key);
    std::string& out = m_current_msg->msg_ptr->get_raw_payload();
    const size_t offset = out.size();
    if (m_permessage_deflate.is_enabled() && m_current_msg->msg_ptr->get_compressed()) {
        ec = m_permessage_deflate.decompress(buf, len, out);
        if (ec) return 0;
    } else {
        out.append(reinterpret_cast<char*>(buf), len);
    }
    if (m_current_msg->msg_ptr->get_opcode() == frame::opcode::TEXT &&
        !sio::detail::check_utf8(m_current_msg->validator, reinterpret_cast<const unsigned char*>(out.data()) + offset,
                                 out.size() - offset)) {
        ec = make_error_code(error::invalid_utf8);
        return 0;
    }
    m_bytes_needed -= len;
    return len;
}

}  // namespace processor
}  // namespace websocketpp

namespace sio {
namespace detail {
namespace {

typedef websocketpp::client<TlsConfig> WsClient;
typedef WsClient::connection_ptr ConnectionPtr;
typedef WsClient::message_ptr MessagePtr;
namespace asio = boost::asio;
typedef std::chrono::milliseconds Ms;

// From the first byte of an attempt to the namespace being joined.
constexpr long kConnectTimeoutMs = 15000;
// From close() to the close being confirmed by the server.
constexpr long kCloseTimeoutMs = 4000;
// How long sync_close and destruction let a graceful close run before cutting the link.
constexpr long kStopTimeoutMs = 1000;
// How long the last client to let go of a network thread waits for it to finish the last
// handlers of its connections before cutting them short. The links it gave up are cut as it
// stops, so their handlers take moments; what outlasts this is a connect whose name lookup
// was still under way then, waiting on the library's timer for a network that does not
// answer: no one needs it once the client has stopped. Short enough that a quit with every
// link hung ends within a second, with the wait the quit gives the graceful closes before.
constexpr long kThreadEndMs = 500;

// Ends whatever waits on a link's socket (a connect, a handshake, a close) with an error. A
// shutdown rather than a close: what a close cancels, the library takes for cancelled on
// purpose and leaves its own timer for the step running (seconds); an error it cleans up at
// once. False when there was nothing to cut (no socket yet, or one already shut down).
bool cut(const ConnectionPtr& con) {
    boost::system::error_code ec;
    con->get_raw_socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    return !ec;
}

}  // namespace

class client_impl : public std::enable_shared_from_this<client_impl> {
public:
    explicit client_impl(bool ownThread);
    ~client_impl();

    // Any thread.
    void init();
    void setOpenListener(const client::con_listener& l) { std::lock_guard<std::mutex> g(mutex_); openListener_ = l; }
    void setFailListener(const client::con_listener& l) { std::lock_guard<std::mutex> g(mutex_); failListener_ = l; }
    void setCloseListener(const client::close_listener& l) { std::lock_guard<std::mutex> g(mutex_); closeListener_ = l; }
    void setReconnectingListener(const client::con_listener& l) {
        std::lock_guard<std::mutex> g(mutex_);
        reconnectingListener_ = l;
    }
    void setReconnectListener(const client::reconnect_listener& l) {
        std::lock_guard<std::mutex> g(mutex_);
        reconnectListener_ = l;
    }
    void setBatchEndListener(const client::con_listener& l) {
        std::lock_guard<std::mutex> g(mutex_);
        batchEndListener_ = l;
    }
    void clearConListeners();
    void setAttempts(int n) { std::lock_guard<std::mutex> g(mutex_); settings_.attempts = n < 0 ? 0 : n; }
    void setDelay(unsigned ms) { std::lock_guard<std::mutex> g(mutex_); settings_.delay = ms; }
    void setDelayMax(unsigned ms) { std::lock_guard<std::mutex> g(mutex_); settings_.delayMax = ms; }
    void setCaFile(const std::string& path) { std::lock_guard<std::mutex> g(mutex_); settings_.caFile = path; }
    void connect(const std::string& url);
    void close();
    bool syncClose() { return syncCloseAll({this}, Ms(kStopTimeoutMs)); }
    // Closes the clients (a graceful close may run for `grace`), then waits for their stops
    // and for the threads they let go. False when a thread had to be stopped at its bound.
    static bool syncCloseAll(std::vector<client_impl*> clients, Ms grace);
    void detachListeners();
    void shutdown();
    bool opened() const { return opened_.load(); }
    std::string sessionId() const { std::lock_guard<std::mutex> g(mutex_); return sid_; }
    std::string lastError() const { std::lock_guard<std::mutex> g(mutex_); return lastError_; }
    const socket::ptr& defaultSocket() const { return socket_; }

    void setLastError(std::string reason) {
        std::lock_guard<std::mutex> g(mutex_);
        lastError_ = std::move(reason);
    }
    void postSend(std::string&& frame);

private:
    enum class Phase { idle, connecting, open, waiting, closing };
    struct Settings {
        int attempts = INT_MAX;
        unsigned delay = 5000;
        unsigned delayMax = 25000;
        std::string caFile;
    };

    bool isNetworkThread() const { return loop_->on_thread(); }
    // Holds the network loop unless this client already does; true when it did not.
    bool holdLoopLocked();
    // The client stays alive until a posted call has run.
    template <typename F> void post(F&& f) {
        asio::post(io_, [self = shared_from_this(), f = std::forward<F>(f)]() mutable { f(); });
    }

    // Network thread from here on.
    void startSession(const std::string& url);
    void startAttempt();
    std::shared_ptr<asio::ssl::context> makeTlsContext();
    // The socket is connected; the TLS handshake comes next.
    void onWsConnected(uint64_t gen, websocketpp::connection_hdl hdl);
    void onWsOpen(uint64_t gen, websocketpp::connection_hdl hdl);
    void onWsFail(uint64_t gen, websocketpp::connection_hdl hdl);
    void onWsClose(uint64_t gen, websocketpp::connection_hdl hdl);
    void onWsMessage(uint64_t gen, const MessagePtr& msg);
    // An event of one text argument for a text listener: true when handled (or dropped).
    bool onTextEvent(const std::string& payload);
    void onFrame(frame& f);
    void onHandshake(const frame& f);
    void onPing(const frame& f);
    void onEngineClose();
    void onNamespaceJoined(const frame& f);
    void onNamespaceRefused(const frame& f);
    void onNamespaceLeft(const frame& f);
    void armHeartbeat();
    void armWatchdog(long ms, const char* reason);
    void onWatchdog(const char* reason);
    void abandonConnection(websocketpp::close::status::value code, const std::string& reason);
    void attemptFailed(const std::string& reason);
    void dropped(const std::string& reason);
    void scheduleReconnect();
    void userClose();
    // Ends the session (gracefully for up to `grace`, then by cutting the link), gives up the
    // network loop and then calls done.
    void stop(Ms grace, std::function<void()> done);
    void forceStop();
    void finishStop();
    // Cuts the links given up that are still being made or closed.
    void cutGivenUp();
    enum class End { closed, dropped, failed };
    void endSession(End how);
    void sendText(const std::string& text);
    void sendNow(std::string&& frame);
    void fireOpen();
    void fireFail();
    void fireClose(client::close_reason reason);
    void fireReconnecting();
    // After the events of the current read: one batch end, whatever their number.
    void scheduleBatchEnd();
    void checkBatchEnd();
    void fireReconnect(unsigned attempt, unsigned delay);
    void dispatch(frame& f);

    // Listeners, settings and the values read from other threads.
    mutable std::mutex mutex_;
    client::con_listener openListener_;
    client::con_listener failListener_;
    client::close_listener closeListener_;
    client::con_listener reconnectingListener_;
    client::reconnect_listener reconnectListener_;
    client::con_listener batchEndListener_;
    Settings settings_;
    std::string sid_;
    std::string lastError_;
    std::atomic<bool> opened_{false};

    // Held while a listener or event callback runs, so that detaching the listeners waits for
    // a running one; recursive because a listener may destroy its own client.
    std::recursive_mutex callbackMutex_;

    // The client's hold on the network loop.
    std::mutex joinMutex_;  // serialises connect and sync_close from outside the network thread
    std::mutex lifeMutex_;  // holdingLoop_
    bool holdingLoop_ = false;

    const std::shared_ptr<network_loop> loop_;
    asio::io_context& io_ = loop_->io();
    asio::steady_timer watchdog_{io_};
    asio::steady_timer reconnectTimer_{io_};
    asio::steady_timer stopTimer_{io_};
    WsClient ws_;

    socket::ptr socket_;

    // Network thread only.
    Phase phase_ = Phase::idle;
    // From a stop being asked for until the next connect that holds the loop anew: sessions
    // asked for in between are not started.
    bool stopping_ = false;
    std::function<void()> onStopped_;
    // Keeps a client destroyed from its own listener alive until its stop has finished.
    std::shared_ptr<client_impl> selfWhileStopping_;
    uint64_t generation_ = 0;  // the current attempt; callbacks of older ones are ignored
    ConnectionPtr con_;
    // Links given up that may still be finishing (a handshake, a close): theirs until they end.
    std::vector<std::weak_ptr<WsClient::connection_type>> givenUp_;
    bool engineOpen_ = false;
    bool nsOpen_ = false;
    handshake_info handshake_;
    server_url url_;
    Settings session_;
    unsigned attempt_ = 0;
    std::string tlsReason_;
    // Reused for every text event: its name and its argument, unescaped.
    std::string textName_;
    std::string textBuffer_;
    bool batchEndPending_ = false;
    bool messagesSinceBatchCheck_ = false;
    int batchEndDeferrals_ = 0;
    std::chrono::steady_clock::time_point batchStart_;
    std::mt19937 rng_{std::random_device{}()};
};


client_impl::client_impl(bool ownThread)
    : loop_(ownThread ? network_loop::create() : network_loop::shared()) {
    ws_.clear_access_channels(websocketpp::log::alevel::all);
    ws_.init_asio(&io_);
    // Only ever called from within get_connection, while the client runs it.
    ws_.set_tls_init_handler([this](websocketpp::connection_hdl) { return makeTlsContext(); });
}

void client_impl::init() {
    std::weak_ptr<client_impl> weak = shared_from_this();
    socket_.reset(new socket("/", [weak](std::string&& frame, const std::string& name) {
        std::shared_ptr<client_impl> self = weak.lock();
        if (!self) return;
        if (frame.empty())
            self->setLastError("event '" + name + "' not sent: text that is not UTF-8, or nesting too deep");
        else
            self->postSend(std::move(frame));
    }));
}

client_impl::~client_impl() {
    // Its stop released the hold unless the client was never stopped (a failed init).
    if (holdingLoop_) loop_->release();
}

void client_impl::clearConListeners() {
    std::lock_guard<std::mutex> g(mutex_);
    openListener_ = nullptr;
    failListener_ = nullptr;
    closeListener_ = nullptr;
    reconnectingListener_ = nullptr;
    reconnectListener_ = nullptr;
    batchEndListener_ = nullptr;
}

bool client_impl::holdLoopLocked() {
    if (holdingLoop_) return false;
    loop_->acquire();
    holdingLoop_ = true;
    return true;
}

void client_impl::connect(const std::string& url) {
    std::unique_lock<std::mutex> join(joinMutex_, std::defer_lock);
    if (!isNetworkThread()) join.lock();
    std::lock_guard<std::mutex> life(lifeMutex_);
    if (holdLoopLocked()) {
        // A fresh hold: whatever stop came before has finished.
        post([this, url] {
            stopping_ = false;
            startSession(url);
        });
        return;
    }
    post([this, url] { startSession(url); });
}

void client_impl::close() {
    std::lock_guard<std::mutex> life(lifeMutex_);
    if (!holdingLoop_) return;  // never connected, or already stopped
    post([this] { userClose(); });
}

bool client_impl::syncCloseAll(std::vector<client_impl*> clients, Ms grace) {
    // Their locks are taken in one order, so that two such calls never wait for each other.
    std::sort(clients.begin(), clients.end());
    clients.erase(std::unique(clients.begin(), clients.end()), clients.end());
    std::vector<std::unique_lock<std::mutex>> joins;
    std::vector<std::future<void>> stops;
    std::vector<std::shared_ptr<network_loop>> loops;
    for (client_impl* c : clients) {
        if (c->isNetworkThread()) {
            c->close();
            continue;
        }
        joins.emplace_back(c->joinMutex_);
        loops.push_back(c->loop_);
        {
            std::lock_guard<std::mutex> life(c->lifeMutex_);
            if (!c->holdingLoop_) continue;
        }
        auto stopped = std::make_shared<std::promise<void>>();
        stops.push_back(stopped->get_future());
        c->post([c, stopped, grace] {
            c->userClose();
            c->stop(grace, [stopped] { stopped->set_value(); });
        });
    }
    for (std::future<void>& stop : stops) stop.wait();
    // One bound for every thread let go here (also one a client let go before, still ending).
    const auto deadline = std::chrono::steady_clock::now() + Ms(kThreadEndMs);
    bool ended = true;
    for (const std::shared_ptr<network_loop>& loop : loops) ended = loop->finish_released(deadline) && ended;
    return ended;
}

void client_impl::detachListeners() {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    clearConListeners();
    socket_->detach();
}

void client_impl::shutdown() {
    if (isNetworkThread()) {
        // Destroyed from a listener (its own or another client's): the network thread cannot
        // wait for itself. It finishes the close on its own and holds this object until then.
        post([this] {
            selfWhileStopping_ = shared_from_this();
            userClose();
            stop(Ms(kStopTimeoutMs), nullptr);
        });
        return;
    }
    // Also when stopped before (sync_close, or a failed start): the thread it held may still
    // be ending.
    syncClose();
}

void client_impl::postSend(std::string&& frame) {
    post([this, f = std::move(frame)]() mutable { sendNow(std::move(f)); });
}

// ---- network thread ------------------------------------------------------------------

void client_impl::startSession(const std::string& url) {
    if (stopping_ || phase_ != Phase::idle) return;
    std::string error;
    if (!parse_server_url(url, url_, &error)) {
        setLastError("cannot connect to '" + url + "': " + error);
        fireFail();
        return;
    }
    {
        std::lock_guard<std::mutex> g(mutex_);
        session_ = settings_;
    }
    attempt_ = 0;
    phase_ = Phase::connecting;
    startAttempt();
}

void client_impl::startAttempt() {
    ++generation_;
    const uint64_t gen = generation_;
    engineOpen_ = false;
    nsOpen_ = false;
    tlsReason_.clear();
    ws_.get_elog().clear();
    {
        // The CA bundle is read at every attempt, so a corrected setting takes effect.
        std::lock_guard<std::mutex> g(mutex_);
        session_.caFile = settings_.caFile;
    }

    websocketpp::lib::error_code ec;
    ConnectionPtr con = ws_.get_connection(url_.websocket, ec);
    if (ec || !con) {
        attemptFailed(tlsReason_.empty() ? "cannot start a connection: " + ec.message() : tlsReason_);
        return;
    }
    // A connection holds its client: the websocket endpoint, a member, runs the connection's
    // first steps (name lookup, connect) as calls on itself, so it must outlive every
    // connection it made, also one given up and still closing when the client is let go.
    std::shared_ptr<client_impl> self = shared_from_this();
    con->set_tcp_pre_init_handler([self, gen](websocketpp::connection_hdl h) { self->onWsConnected(gen, h); });
    con->set_open_handler([self, gen](websocketpp::connection_hdl h) { self->onWsOpen(gen, h); });
    con->set_fail_handler([self, gen](websocketpp::connection_hdl h) { self->onWsFail(gen, h); });
    con->set_close_handler([self, gen](websocketpp::connection_hdl h) { self->onWsClose(gen, h); });
    con->set_message_handler(
        [self, gen](websocketpp::connection_hdl, MessagePtr msg) { self->onWsMessage(gen, msg); });
    con_ = con;
    armWatchdog(kConnectTimeoutMs, "connection timed out");
    ws_.connect(con);
}

std::shared_ptr<asio::ssl::context> client_impl::makeTlsContext() {
    // OpenSSL's own atexit clean-up would tear the library down under a connection thread
    // still at work when the process exits: initialised first here, it is left without it.
    static std::once_flag openSsl;
    std::call_once(openSsl, [] { OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr); });
    // Called while the connection of the current attempt is being made.
    const uint64_t gen = generation_;
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    boost::system::error_code ec;
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1,
                     ec);
    ctx->set_verify_mode(asio::ssl::verify_peer, ec);
    if (session_.caFile.empty()) {
        tlsReason_ = "no CA bundle given: the server cannot be verified";
        return nullptr;
    }
    ctx->load_verify_file(session_.caFile, ec);
    if (ec) {
        tlsReason_ = "cannot load CA bundle '" + session_.caFile + "': " + ec.message();
        return nullptr;
    }
    // The library only reports "TLS handshake failed"; keep the verifier's own reason.
    const std::string host = url_.host;
    ctx->set_verify_callback(
        [weak = weak_from_this(), gen, host, verify = asio::ssl::host_name_verification(host)](
            bool preverified, asio::ssl::verify_context& vc) {
            const bool ok = verify(preverified, vc);
            const std::shared_ptr<client_impl> self = weak.lock();
            if (!ok && self && gen == self->generation_ && self->tlsReason_.empty()) {
                const int err = X509_STORE_CTX_get_error(vc.native_handle());
                if (!preverified && err != X509_V_OK)
                    self->tlsReason_ =
                        std::string("certificate verify failed: ") + X509_verify_cert_error_string(err);
                else
                    self->tlsReason_ =
                        "certificate verify failed: certificate does not match host name '" + host + "'";
            }
            return ok;
        },
        ec);
    return ctx;
}

void client_impl::onWsOpen(uint64_t gen, websocketpp::connection_hdl hdl) {
    if (gen != generation_) {
        // An attempt given up while it was still connecting has come through: end it politely.
        websocketpp::lib::error_code ec;
        ConnectionPtr stale = ws_.get_con_from_hdl(hdl, ec);
        if (stale) stale->close(websocketpp::close::status::normal, "End by user", ec);
        return;
    }
    // The Engine.IO open packet comes next; the watchdog armed by the attempt still runs.
}

void client_impl::onWsFail(uint64_t gen, websocketpp::connection_hdl hdl) {
    if (gen != generation_) return;
    std::string reason = tlsReason_;
    if (reason.empty()) {
        websocketpp::lib::error_code ec;
        ConnectionPtr con = ws_.get_con_from_hdl(hdl, ec);
        if (con) {
            const int status = con->get_response_code();
            if (status != 0 && status != 101) {
                reason = "websocket upgrade refused: HTTP " + std::to_string(status);
            } else {
                const std::string system = ws_.get_elog().takeReason();
                reason = system.empty() ? "connection failed: " + con->get_ec().message()
                                        : "connection failed: " + system;
            }
        } else {
            reason = "connection failed";
        }
    }
    con_.reset();
    if (phase_ == Phase::closing) {
        endSession(End::closed);
        return;
    }
    attemptFailed(reason);
}

void client_impl::onWsClose(uint64_t gen, websocketpp::connection_hdl hdl) {
    if (gen != generation_) return;
    websocketpp::lib::error_code ec;
    ConnectionPtr con = ws_.get_con_from_hdl(hdl, ec);
    const int remote = con ? con->get_remote_close_code() : 0;
    con_.reset();
    if (phase_ == Phase::closing) {
        endSession(End::closed);
        return;
    }
    if (remote == websocketpp::close::status::normal && nsOpen_) {
        // The server ended an open session on purpose: nothing to reconnect to.
        setLastError("connection closed by the server");
        endSession(End::closed);
        return;
    }
    // Before the session opened, even a normal close is a failed attempt: a peer that
    // accepts and closes at once, or a server on its way down, may take us later.
    std::string reason = nsOpen_ ? "connection lost" : "connection lost before the session opened";
    if (con) {
        if (remote != websocketpp::close::status::abnormal_close && remote != websocketpp::close::status::blank)
            reason += " (close status " + std::to_string(remote) + ")";
    }
    const std::string system = ws_.get_elog().takeReason();
    if (!system.empty()) reason += ": " + system;
    if (nsOpen_)
        dropped(reason);
    else
        attemptFailed(reason);
}

void client_impl::onWsMessage(uint64_t gen, const MessagePtr& msg) {
    if (gen != generation_ || !msg) return;
    // Binary frames carry socket.io attachments, which this client does not take.
    if (msg->get_opcode() != websocketpp::frame::opcode::text) return;
    const std::string& payload = msg->get_payload();
    messagesSinceBatchCheck_ = true;
    scheduleBatchEnd();
    if (nsOpen_ && socket_->has_text_listeners() && onTextEvent(payload)) return;
    frame f;
    std::string error;
    if (!decode_frame(payload, f, &error)) {
        if (!engineOpen_) {
            abandonConnection(websocketpp::close::status::protocol_error, "bad handshake");
            attemptFailed("bad handshake from the server: " + error);
        } else {
            setLastError("dropped a malformed packet: " + error);
        }
        return;
    }
    onFrame(f);
}

bool client_impl::onTextEvent(const std::string& payload) {
    std::string nsp, error;
    switch (decode_text_event(payload.data(), payload.size(), nsp, textName_, textBuffer_, &error)) {
    case text_event::other:
        return false;
    case text_event::malformed:
        setLastError("dropped a malformed packet: " + error);
        return true;
    case text_event::ok:
        break;
    }
    if (nsp != "/") return true;
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    try {
        if (socket_->dispatch_text(textName_, textBuffer_)) return true;
    } catch (const std::exception& e) {
        setLastError(std::string("an event listener threw: ") + e.what());
        return true;
    } catch (...) {
        setLastError("an event listener threw");
        return true;
    }
    // No text listener for this name: the event listener gets it as a message.
    frame f;
    f.kind = frame_kind::event;
    f.text = textName_;
    f.args = message::list(string_message::create(textBuffer_));
    dispatch(f);
    return true;
}

void client_impl::onFrame(frame& f) {
    if (!engineOpen_) {
        onHandshake(f);
        return;
    }
    switch (f.kind) {
    case frame_kind::ping: onPing(f); break;
    case frame_kind::close: onEngineClose(); break;
    case frame_kind::connect: onNamespaceJoined(f); break;
    case frame_kind::connect_error: onNamespaceRefused(f); break;
    case frame_kind::disconnect: onNamespaceLeft(f); break;
    case frame_kind::event:
        if (nsOpen_ && f.nsp == "/") dispatch(f);
        break;
    default:
        // Pongs, noops, upgrades, acknowledgements and binary packets have nothing to do here.
        break;
    }
}

void client_impl::onHandshake(const frame& f) {
    if (f.kind != frame_kind::open) {
        abandonConnection(websocketpp::close::status::protocol_error, "bad handshake");
        attemptFailed("bad handshake from the server: first packet is not an open packet");
        return;
    }
    engineOpen_ = true;
    handshake_ = f.handshake;
    sendText(encode_connect("/"));
}

void client_impl::onPing(const frame& f) {
    sendText(encode_pong(f.text));
    if (nsOpen_) armHeartbeat();
}

void client_impl::onEngineClose() {
    // Giving the connection up forgets that it was open: ask first.
    const bool wasOpen = nsOpen_;
    abandonConnection(websocketpp::close::status::normal, "");
    if (wasOpen)
        dropped("the server closed the session");
    else
        attemptFailed("the server closed the session");
}

void client_impl::onNamespaceJoined(const frame& f) {
    if (f.nsp != "/" || nsOpen_) return;
    nsOpen_ = true;
    phase_ = Phase::open;
    attempt_ = 0;
    opened_.store(true);
    {
        std::lock_guard<std::mutex> g(mutex_);
        sid_ = handshake_.sid;
        // What failed on the way here is over (a first handshake that ran out of time on a
        // busy machine, say): from now on the error speaks of this link.
        lastError_.clear();
    }
    ws_.get_elog().clear();
    // From here the server's pings keep the link alive.
    armHeartbeat();
    fireOpen();
}

void client_impl::onNamespaceRefused(const frame& f) {
    if (f.nsp != "/") return;
    std::string why = "refused";
    if (f.data && f.data->get_flag() == message::flag_string) why = f.data->get_string();
    if (f.data && f.data->get_flag() == message::flag_object) {
        message::ptr m = static_cast<const object_message&>(*f.data).find("message");
        if (m && m->get_flag() == message::flag_string) why = m->get_string();
    }
    abandonConnection(websocketpp::close::status::normal, "");
    attemptFailed("the server refused the namespace: " + why);
}

void client_impl::onNamespaceLeft(const frame& f) {
    if (f.nsp != "/" || !nsOpen_) return;
    // The server ended the session on purpose.
    abandonConnection(websocketpp::close::status::normal, "");
    setLastError("the server ended the session");
    endSession(End::closed);
}

void client_impl::armHeartbeat() {
    armWatchdog(static_cast<long>(handshake_.ping_interval + handshake_.ping_timeout), "ping timeout");
}

void client_impl::dispatch(frame& f) {
    event ev("/", std::move(f.text), std::move(f.args));
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    try {
        socket_->dispatch(ev);
    } catch (const std::exception& e) {
        setLastError(std::string("an event listener threw: ") + e.what());
    } catch (...) {
        setLastError("an event listener threw");
    }
}

void client_impl::armWatchdog(long ms, const char* reason) {
    watchdog_.expires_after(Ms(ms));
    watchdog_.async_wait([weak = weak_from_this(), gen = generation_, reason](const boost::system::error_code& ec) {
        const std::shared_ptr<client_impl> self = weak.lock();
        if (ec || !self || gen != self->generation_) return;
        self->onWatchdog(reason);
    });
}

void client_impl::onWatchdog(const char* reason) {
    switch (phase_) {
    case Phase::open:
        abandonConnection(websocketpp::close::status::going_away, reason);
        dropped(reason);
        break;
    case Phase::connecting:
        abandonConnection(websocketpp::close::status::going_away, reason);
        attemptFailed(reason);
        break;
    case Phase::closing:
        abandonConnection(websocketpp::close::status::normal, "End by user");
        endSession(End::closed);
        break;
    default:
        break;
    }
}

void client_impl::abandonConnection(websocketpp::close::status::value code, const std::string& reason) {
    // Later callbacks of this connection are ignored from now on.
    ++generation_;
    watchdog_.cancel();
    if (con_ && con_->get_state() == websocketpp::session::state::open) {
        // The close handshake and the socket shutdown are bounded by the library's timeouts;
        // a connection that is still being made is closed when it opens (onWsOpen).
        websocketpp::lib::error_code ec;
        con_->close(code, reason, ec);
    }
    if (con_) {
        givenUp_.erase(std::remove_if(givenUp_.begin(), givenUp_.end(), [](const auto& w) { return w.expired(); }),
                       givenUp_.end());
        givenUp_.emplace_back(con_);
    }
    con_.reset();
    engineOpen_ = false;
    if (nsOpen_) {
        nsOpen_ = false;
        opened_.store(false);
        std::lock_guard<std::mutex> g(mutex_);
        sid_.clear();
    }
}

void client_impl::attemptFailed(const std::string& reason) {
    // The end of a link that was open is a drop, whichever way it was noticed: its listeners
    // hear that it is reconnecting before any retry.
    if (phase_ == Phase::open) {
        dropped(reason);
        return;
    }
    setLastError(reason);
    abandonConnection(websocketpp::close::status::normal, "");
    if (attempt_ < static_cast<unsigned>(session_.attempts))
        scheduleReconnect();
    else
        endSession(End::failed);
}

void client_impl::dropped(const std::string& reason) {
    setLastError(reason);
    abandonConnection(websocketpp::close::status::going_away, reason);
    if (attempt_ < static_cast<unsigned>(session_.attempts)) {
        fireReconnecting();
        scheduleReconnect();
    } else {
        endSession(End::dropped);
    }
}

void client_impl::scheduleReconnect() {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const unsigned delay = reconnect_delay(attempt_, session_.delay, session_.delayMax, uniform(rng_));
    ++attempt_;
    phase_ = Phase::waiting;
    fireReconnect(attempt_, delay);
    reconnectTimer_.expires_after(Ms(delay));
    reconnectTimer_.async_wait([weak = weak_from_this(), gen = generation_](const boost::system::error_code& ec) {
        const std::shared_ptr<client_impl> self = weak.lock();
        if (ec || !self || gen != self->generation_ || self->phase_ != Phase::waiting) return;
        self->phase_ = Phase::connecting;
        self->startAttempt();
    });
}

void client_impl::userClose() {
    switch (phase_) {
    case Phase::idle:
    case Phase::closing:
        return;
    case Phase::waiting:
        endSession(End::closed);
        return;
    case Phase::connecting:
        abandonConnection(websocketpp::close::status::normal, "End by user");
        endSession(End::closed);
        return;
    case Phase::open: {
        phase_ = Phase::closing;
        sendText(encode_disconnect("/"));
        websocketpp::lib::error_code ec;
        if (con_) con_->close(websocketpp::close::status::normal, "End by user", ec);
        if (!con_ || ec) {
            abandonConnection(websocketpp::close::status::normal, "End by user");
            endSession(End::closed);
            return;
        }
        armWatchdog(kCloseTimeoutMs, "close timed out");
        return;
    }
    }
}

void client_impl::stop(Ms grace, std::function<void()> done) {
    stopping_ = true;
    onStopped_ = std::move(done);
    if (phase_ == Phase::idle) {
        finishStop();
        return;
    }
    if (grace <= Ms(0)) {
        forceStop();
        return;
    }
    // A graceful close is under way; give it a moment, then cut the link.
    stopTimer_.expires_after(grace);
    stopTimer_.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
        const std::shared_ptr<client_impl> self = weak.lock();
        if (!ec && self && self->stopping_ && self->phase_ != Phase::idle) {
            self->loop_->note_grace_run_out();
            self->forceStop();
        }
    });
}

void client_impl::forceStop() {
    // The link given up is cut as the stop finishes.
    abandonConnection(websocketpp::close::status::normal, "End by user");
    endSession(End::closed);
}

void client_impl::finishStop() {
    stopTimer_.cancel();
    cutGivenUp();
    {
        std::lock_guard<std::mutex> life(lifeMutex_);
        if (holdingLoop_) loop_->release();
        holdingLoop_ = false;
    }
    std::function<void()> done = std::move(onStopped_);
    onStopped_ = nullptr;
    // Every call into the client holds it too, so it is not destroyed under this one.
    selfWhileStopping_.reset();
    if (done) done();
}

void client_impl::cutGivenUp() {
    // A connect, handshake or close waiting on a peer that answers nothing would keep the
    // network thread busy for the library's timeouts (seconds) after the client let it go. A
    // link still looking its host up has no socket yet: it is cut once connected
    // (onWsConnected).
    for (const auto& weak : givenUp_)
        if (const ConnectionPtr con = weak.lock())
            if (cut(con)) loop_->note_link_cut();
    givenUp_.clear();
}

void client_impl::onWsConnected(uint64_t gen, websocketpp::connection_hdl hdl) {
    if (gen == generation_ || !stopping_) return;
    websocketpp::lib::error_code ec;
    if (const ConnectionPtr con = ws_.get_con_from_hdl(hdl, ec))
        if (cut(con)) loop_->note_link_cut();
}

void client_impl::endSession(End how) {
    ++generation_;
    phase_ = Phase::idle;
    con_.reset();
    engineOpen_ = false;
    nsOpen_ = false;
    opened_.store(false);
    {
        std::lock_guard<std::mutex> g(mutex_);
        sid_.clear();
    }
    watchdog_.cancel();
    reconnectTimer_.cancel();
    switch (how) {
    case End::closed: fireClose(client::close_reason_normal); break;
    case End::dropped: fireClose(client::close_reason_drop); break;
    case End::failed: fireFail(); break;
    }
    if (stopping_) finishStop();
}

void client_impl::sendText(const std::string& text) {
    if (!con_) return;
    // A send error means the link is going down; the close or fail callback handles it.
    (void)con_->send(text, websocketpp::frame::opcode::text);
}

void client_impl::sendNow(std::string&& frame) {
    if (phase_ == Phase::open && nsOpen_) sendText(frame);
}

void client_impl::fireOpen() {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::con_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = openListener_;
    }
    if (!l) return;
    try {
        l();
    } catch (...) {
        // A listener's failure must not take the connection down with it.
    }
}

void client_impl::fireFail() {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::con_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = failListener_;
    }
    if (!l) return;
    try {
        l();
    } catch (...) {
    }
}

// A TLS read hands over one record at a time, and the records that came in together are
// read one per turn of the loop; a batch end after each would wake the listener's thread once
// per record. So the batch end looks again after each turn in which messages came, and runs
// once a turn brings none: one batch end for what arrived together. Under a steady stream (the
// connections sharing the thread take turns) it runs after a few turns or about the time one
// more message takes to read, whichever comes first, so that the first message of a burst is
// not held back until the last is read. (Batch ends that come while the listener's thread is
// still busy with the last one cost it no extra wake.)
constexpr int kMaxBatchEndDeferrals = 16;
constexpr std::chrono::microseconds kMaxBatchEndDelay(60);

void client_impl::scheduleBatchEnd() {
    if (batchEndPending_) return;
    batchEndPending_ = true;
    messagesSinceBatchCheck_ = false;
    batchEndDeferrals_ = 0;
    batchStart_ = std::chrono::steady_clock::now();
    // Runs after the handler of the current read has dispatched every frame it holds.
    post([this] { checkBatchEnd(); });
}

void client_impl::checkBatchEnd() {
    if (messagesSinceBatchCheck_ && batchEndDeferrals_ < kMaxBatchEndDeferrals &&
        std::chrono::steady_clock::now() - batchStart_ < kMaxBatchEndDelay) {
        messagesSinceBatchCheck_ = false;
        ++batchEndDeferrals_;
        post([this] { checkBatchEnd(); });
        return;
    }
    batchEndPending_ = false;
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::con_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = batchEndListener_;
    }
    if (!l) return;
    try {
        l();
    } catch (...) {
    }
}

void client_impl::fireReconnecting() {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::con_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = reconnectingListener_;
    }
    if (!l) return;
    try {
        l();
    } catch (...) {
    }
}

void client_impl::fireReconnect(unsigned attempt, unsigned delay) {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::reconnect_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = reconnectListener_;
    }
    if (!l) return;
    try {
        l(attempt, delay);
    } catch (...) {
    }
}

void client_impl::fireClose(client::close_reason reason) {
    std::lock_guard<std::recursive_mutex> cb(callbackMutex_);
    client::close_listener l;
    {
        std::lock_guard<std::mutex> g(mutex_);
        l = closeListener_;
    }
    if (!l) return;
    try {
        l(reason);
    } catch (...) {
    }
}

}  // namespace detail

// ---- client ----------------------------------------------------------------------------

client::client(thread_choice thread)
    : impl_(std::make_shared<detail::client_impl>(thread == own_thread)) {
    impl_->init();
}

client::~client() {
    impl_->detachListeners();
    impl_->shutdown();
}

void client::set_open_listener(const con_listener& listener) { impl_->setOpenListener(listener); }
void client::set_fail_listener(const con_listener& listener) { impl_->setFailListener(listener); }
void client::set_close_listener(const close_listener& listener) { impl_->setCloseListener(listener); }
void client::set_reconnecting_listener(const con_listener& listener) { impl_->setReconnectingListener(listener); }
void client::set_reconnect_listener(const reconnect_listener& listener) { impl_->setReconnectListener(listener); }
void client::set_batch_end_listener(const con_listener& listener) { impl_->setBatchEndListener(listener); }
void client::clear_con_listeners() { impl_->clearConListeners(); }
void client::set_reconnect_attempts(int attempts) { impl_->setAttempts(attempts); }
void client::set_reconnect_delay(unsigned millis) { impl_->setDelay(millis); }
void client::set_reconnect_delay_max(unsigned millis) { impl_->setDelayMax(millis); }
void client::set_ca_file(const std::string& path) { impl_->setCaFile(path); }
void client::connect(const std::string& url) { impl_->connect(url); }
const sio::socket::ptr& client::socket() const { return impl_->defaultSocket(); }
void client::close() { impl_->close(); }
bool client::sync_close() { return impl_->syncClose(); }

bool client::sync_close_all(const std::vector<client*>& clients, std::chrono::milliseconds grace) {
    std::vector<detail::client_impl*> impls;
    for (client* c : clients)
        if (c) impls.push_back(c->impl_.get());
    return detail::client_impl::syncCloseAll(std::move(impls), grace);
}

bool client::opened() const { return impl_->opened(); }
std::string client::get_sessionid() const { return impl_->sessionId(); }
std::string client::last_error() const { return impl_->lastError(); }

}  // namespace sio
