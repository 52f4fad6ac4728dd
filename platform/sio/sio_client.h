#pragma once
// A socket.io 5 client (Engine.IO 4, websocket transport only) over TLS.
//
// Connects to wss://host:port/socket.io/?EIO=4&transport=websocket, joins the default
// namespace, answers the server's heartbeat and reconnects after failures and drops with
// growing, jittered delays. The server's certificate is always verified against the CA
// bundle given with set_ca_file, host name included.
//
// Threading: every public member may be called from any thread, also from inside a
// listener. The clients made with shared_thread share one network thread; one made with
// own_thread has a thread of its own. A thread runs while a client needs it (from its first
// connect to its sync_close or destruction) and runs every listener and event callback of
// its clients, one at a time, so a listener must not wait for another thread. Destroying the
// client stops the connection, waits for a listener that is running on another thread to
// return, and guarantees that none runs afterwards; so do not destroy a client from a thread
// that a listener waits for. A client that stops (by sync_close or its destruction) cuts the
// links it gave up that are still being made or closed, so that no silent peer keeps its
// thread busy. The client that lets go of a thread last (from another thread) also waits, for
// half a second at most, for the thread to finish its connections' last handlers and end, so
// that none runs while the process exits (see network_loop::finish_released for a thread that
// does not end within it).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sio/sio_message.h"
#include "platform/sio/sio_socket.h"

namespace sio {

namespace detail {
class client_impl;
}

class client {
public:
    enum close_reason {
        close_reason_normal,  // asked for by close(), or the server ended an open session normally
        close_reason_drop     // the link dropped and no reconnect attempt was left
    };

    typedef std::function<void()> con_listener;
    typedef std::function<void(const close_reason& reason)> close_listener;
    // attempt: the retries scheduled since the last open (1 for the first); delay in ms.
    typedef std::function<void(unsigned attempt, unsigned delay)> reconnect_listener;

    enum thread_choice {
        shared_thread,  // the network thread the market connections share
        own_thread      // a network thread of its own: its messages never wait behind others'
    };

    explicit client(thread_choice thread = shared_thread);
    ~client();
    client(const client&) = delete;
    client& operator=(const client&) = delete;

    // Open: the namespace is connected, first time or after a reconnect.
    void set_open_listener(const con_listener& listener);
    // Fail: a connection attempt failed and no reconnect attempt is left.
    void set_fail_listener(const con_listener& listener);
    // Close: close() has finished, the server ended an open session normally (status 1000 or
    // a socket.io disconnect), or the link dropped and no reconnect attempt is left. A close
    // before the namespace was joined, even with status 1000, is a failed attempt.
    void set_close_listener(const close_listener& listener);
    // Reconnecting: the open link dropped and a retry is scheduled (last_error says why).
    void set_reconnecting_listener(const con_listener& listener);
    // Reconnect: a retry is scheduled, after a drop or after a failed attempt; runs after the
    // reconnecting listener when the link had been open.
    void set_reconnect_listener(const reconnect_listener& listener);
    // Batch end: the events of one read from the link have all been dispatched (network
    // thread), so that a listener can hand on in one go what they produced.
    void set_batch_end_listener(const con_listener& listener);
    void clear_con_listeners();

    // Reconnect policy, read when connect is called. Attempts counts the retries after a
    // failure or a drop (reset by every successful open); delays are in ms.
    void set_reconnect_attempts(int attempts);
    void set_reconnect_delay(unsigned millis);
    void set_reconnect_delay_max(unsigned millis);

    // PEM bundle of the certificate authorities the server's certificate must chain to.
    // Read at each connection attempt; without a readable bundle every attempt fails.
    void set_ca_file(const std::string& path);

    // Starts connecting to an https:// or wss:// address. Ignored while the client is
    // connecting, open or waiting to reconnect; allowed again once it has closed or failed.
    void connect(const std::string& url);

    // The default namespace ("/").
    const sio::socket::ptr& socket() const;

    // Leaves the namespace and closes the link with status 1000, reason "End by user". Stops a
    // connection attempt or a wait for a reconnect as well. The close listener runs once
    // when the client is closed; nothing happens when it is already idle.
    void close();
    // close(), then waits until the client has closed (its close listener has run; a close
    // the server does not confirm within a second is cut short) and has let go of the
    // network thread, and, when no other client holds that thread, until it has ended (see
    // above). Just close() when called from the network thread. False when the thread had to
    // be stopped at the bound of that wait, with work of its connections left undone.
    bool sync_close();
    // sync_close of several clients together: every close is asked for before any is waited
    // for, a graceful close (one under way, or the one asked for now) runs for `grace` at most
    // before its link is cut (none: cut at once), and the wait for their threads to end has
    // one bound for all of them, so clients whose peers answer nothing take one such wait
    // between them, not one each. False when a thread had to be stopped at that bound.
    static bool sync_close_all(const std::vector<client*>& clients, std::chrono::milliseconds grace);

    // True while the namespace is connected.
    bool opened() const;
    // The Engine.IO session id of the current link; empty when not open.
    std::string get_sessionid() const;
    // The latest failure since the link last opened, in words ("certificate verify failed:
    // ...", "ping timeout", "dropped a malformed packet: ..."): why the attempts fail or the
    // link dropped, or what went wrong on the open link. Empty before anything went wrong and
    // again each time the link opens, so a failure that a retry got past is not taken for
    // one of the open link. A listener that reports a failure or a retry reads it then: by
    // the time another thread looks, a retry may have opened the link.
    std::string last_error() const;

private:
    std::shared_ptr<detail::client_impl> impl_;
};

}  // namespace sio
