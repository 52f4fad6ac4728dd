#pragma once
// One socket.io connection to a site's push server with the channel handlers that consume
// what arrives on it. A site connection (no user id) announces itself with "connect" and the
// application id; an account connection with "login" and the account's user id. After every
// open (also after a drop the socket.io client mended) the announcement goes out again,
// followed by one "addPushType" per subscribed handler in ascending key order; a handler's
// flag changing sends "addPushType" or "removePushType" at once. Every pushed "m" event is
// routed element by element to the handler of the element's channel.
//
// States (SioClientState): 0 new -> 1 connecting -> 2 open -> 4 closed, or 1 -> 3 failed;
// an open connection whose link drops (or whose socket.io client retries while it was open)
// is 5 reconnecting until the link is open again (2) or the socket.io client gives up (4); a
// close of a connection whose link is not open goes to 4 at once, never through 2 (a link
// that never opened is not reported open). Only the legal transitions happen; an event that would
// need an illegal one (an open or a close reported after close() already ended the
// connection, a failure reported after it had been open) is ignored with a note on stderr.
//
// What the user is told: while the link is not open, getLinkReason() says why (the last
// failure or drop: "certificate verify failed: ...", "connection failed: Connection
// refused", "connection timed out" ...), getStaleSince() since when what the connection
// delivered is old, and linkListeners hear every change of either (each retry included).
//
// Retrying: the socket.io client retries a failed attempt or a dropped link after a delay
// that doubles from ReconnectPolicy::delayMs up to delayMaxMs, spread by a random jitter; the
// program's cap of 1 s means a peer that is back is reached within a second.
//
// Keeping connected: a connection the program still needs (setKeepConnected: the site
// connections for the whole run, an account connection while its account is logged in) that
// ends up failed or closed without close() being asked is connected again after a delay that
// doubles from the first reconnect delay up to the largest; the delay starts again from the
// first once a connection stayed open for the largest delay. The reopened connection
// announces itself and subscribes its channels again.
//
// Security: the server's certificate is verified against the CA bundle the REST client uses;
// every text sent is built from checked values (see PushTexts.h). Neither the user id nor
// anything pushed is ever written to the notes.
//
// Threading: construction, connect, addHandler, close, every state change, the listeners
// and every emit on the UI thread; the socket.io client's open, fail and close reports are
// posted to the UI thread through the push-event handler. onMessage and the handlers'
// decoding run on the connection's network thread (the sites' connections share one, an
// account's connection has its own); they read the channel routing table, which is replaced
// as a whole (never changed in place) when a handler is added.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/Handler.h"
#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "model/ExchangeNamedObject.h"
#include "push/PushInbox.h"
#include "push/PushTextReader.h"
#include "push/SioClientState.h"
#include "push/SioEventHandler.h"

namespace sio {
class client;
class event;
}  // namespace sio

namespace Velmor {
namespace SIO {

class SioClient : public NData::ExchangeNamedObject, public std::enable_shared_from_this<SioClient> {
    VELMOR_CLASS_ID(SioClient, NData::ExchangeNamedObject)
public:
    using StateListeners = OS::ListenerList<void(SioClient&)>;

    // What the socket.io client is told about retrying (attempts, then delays in ms), and the
    // delays of the client's own reconnect after a connection ended (see above).
    struct ReconnectPolicy {
        int attempts = 10000;
        unsigned delayMs = 500;
        unsigned delayMaxMs = 1000;
    };
    static ReconnectPolicy reconnectPolicy();
    // Read by connections made afterwards (tests shorten it).
    static void setReconnectPolicy(const ReconnectPolicy& policy);

    // name: the site code whose push server is used. userId: empty for a site connection.
    SioClient(const std::string& name, const std::string& userId);
    ~SioClient() override;
    SioClient(const SioClient&) = delete;
    SioClient& operator=(const SioClient&) = delete;

    // Creates and configures the socket.io client and starts connecting (state 0 -> 1). The
    // client must be held by a shared_ptr. Called once, right after construction.
    void connect();
    // Registers a handler under its full key and its channel (a later handler of the same key
    // or channel replaces the entry) and follows its subscribed flag; sends "addPushType" at
    // once when it is subscribed and the connection is open.
    void addHandler(const std::shared_ptr<SioEventHandler>& handler);
    // The handler registered under a full key; a key never registered throws OS::Exception.
    std::shared_ptr<SioEventHandler> getHandler(const std::string& key) const;
    // A new list of every handler, ascending by key.
    std::vector<std::shared_ptr<SioEventHandler>> getHandlers() const;
    // Unsubscribes the subscribed channels and closes (open: state 4 when the close is
    // confirmed; new, connecting, reconnecting or failed: 4 at once). Stops the
    // keeping connected for good.
    void close();

    SioClientState getState() const { return state_; }
    // The user id of an account connection (a credential: never log it).
    const std::string& getUserId() const { return userId_; }
    bool isAccountConnection() const { return !userId_.empty(); }

    void setKeepConnected(bool keep);
    bool isKeepConnected() const { return keepConnected_; }
    // Teardown: ends the connection now (a close still waiting for the server's confirmation
    // is cut); nothing is routed or reported afterwards.
    void shutdown() { shutdownAll({this}); }
    // shutdown() of several connections together: connections whose server answers nothing
    // take one bounded wait for their network threads between them, not one each. False when
    // a network thread had to be stopped at that bound (see sio::client::sync_close_all).
    static bool shutdownAll(const std::vector<SioClient*>& clients);

    // Pushed "m" events routed so far (any thread).
    uint64_t getEventCount() const { return events_.load(std::memory_order_acquire); }
    // Where the handlers' decoded values wait for the UI thread.
    const PushInbox& getInbox() const { return *inbox_; }
    // The socket.io client's latest failure since its link last opened, in words (never a
    // credential); empty while the link is open and nothing went wrong on it.
    std::string lastError() const;
    // Why the link is not open (see above); empty while it is open.
    const std::string& getLinkReason() const { return linkReason_; }
    // Loop clock (ms) since which nothing live has come: the drop, or the start of a
    // connection not yet open; 0 while the link is open.
    uint64_t getStaleSince() const { return staleSince_; }
    // Retries since the link was last open.
    unsigned getRetryCount() const { return retries_; }
    // How long the socket.io client waits before its latest retry (ms): the most a peer that
    // is back waits to be reached. Kept so that the back-off can be checked as it is, not
    // timed on the machine's clock.
    unsigned getRetryDelayMs() const { return retryDelayMs_; }
    // The state in words with what the user needs of it: "open", "connecting",
    // "connecting (retry 3: certificate verify failed: ...)", "reconnecting for 12 s
    // (connection lost)", "failed (...)", "closed". UI thread; the clock is the loop's.
    std::string describeLink() const;
    // Loop clock (ms) of the last pushed event; 0 before the first (any thread).
    uint64_t getLastEventAt() const { return lastEventAt_.load(std::memory_order_relaxed); }
    // Reports of the socket.io client that came when their transition was not legal.
    int getIgnoredReportCount() const { return ignoredReports_; }

    // Notified after every state change, with the client.
    StateListeners stateListeners;
    // Notified after every state change and every retry (the reason may be new).
    StateListeners linkListeners;

    // Network thread: one pushed "m" argument (the JSON text of an array of {type, data}).
    // Public so that benchmarks and tests can route text without a server.
    void onMessage(const std::string& text);
    // The same on a text the caller gives up: parsed in place (it is changed).
    void routeInPlace(std::string& text);

private:
    using Routes = PushTextReader::Routes;

    // The reports of the socket.io client; reason: its last_error() as the report was made.
    void onOpen();
    void onReconnecting(const std::string& reason);
    void onRetry(unsigned delayMs, const std::string& reason);
    void onFail(const std::string& reason);
    void onClose(const std::string& reason);
    void onHandlerChanged(SioEventHandler& handler);
    void emitLogin();
    void emitConnect();
    void emitAddPushType(SioEventHandler& handler);
    void emitRemovePushType(SioEventHandler& handler);
    void emitText(const char* event, const std::string& text);

    // A checked transition; an illegal one throws OS::Exception and changes nothing.
    void setState(SioClientState to);
    // A transition a server event asks for; an illegal one is noted and ignored. Answers
    // whether it happened.
    bool applyReportedState(SioClientState to, const char* event);
    void note(const char* what) const;
    void scheduleReconnect();
    void reconnectNow();

    const std::string userId_;
    std::unique_ptr<sio::client> client_;
    std::string url_;
    SioClientState state_ = SIO_NEW;
    bool keepConnected_ = false;
    bool closeRequested_ = false;
    unsigned reconnects_ = 0;     // consecutive reconnects since the last lasting open
    uint64_t openedAt_ = 0;       // loop clock of the last open
    int ignoredReports_ = 0;
    std::string linkReason_;
    uint64_t staleSince_ = 0;
    unsigned retries_ = 0;
    unsigned retryDelayMs_ = 0;
    ReconnectPolicy policy_;

    const std::shared_ptr<PushInbox> inbox_;
    Util::HashMap<std::string, std::shared_ptr<SioEventHandler>> handlersByKey_;
    std::map<SioEventHandler*, OS::Subscription> handlerSubscriptions_;
    // The routing table by channel, replaced as a whole; read by the network thread.
    std::shared_ptr<const Routes> handlersByChannel_;

    // Network-thread scratch, kept between events: the text being parsed in place and the
    // allocator of its parsed values (over a fixed first chunk).
    std::string parseBuffer_;
    std::unique_ptr<char[]> poolChunk_;
    std::unique_ptr<rapidjson::MemoryPoolAllocator<>> parsePool_;
    // Parses the texts, reading depth levels straight into its reused captures.
    PushTextReader textReader_;
    std::atomic<uint64_t> events_{0};
    std::atomic<uint64_t> lastEventAt_{0};

    // Carries the delayed reconnect; this client's alone, so that close() cancels it.
    OS::Handler reconnectHandler_;
};

}  // namespace SIO
}  // namespace Velmor
