#include "rest/transport/TlsSessionTickets.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <ctime>
#include <deque>
#include <map>
#include <mutex>

#include "core/NoDestructor.h"

namespace Velmor {
namespace API {

namespace {

// The tickets kept per key, and the OpenSSL callbacks that fill and use it.
class TicketPool {
public:
    // Installs the ticket handling on a connection's SSL context (libcurl makes one per
    // connection and asks for this before the handshake).
    static void install(SSL_CTX* ctx, const std::string& key);

private:
    static constexpr size_t kPerPeer = 64;

    static TicketPool& instance() {
        static OS::NoDestructor<TicketPool> t;
        return *t;
    }

    static int keyIndex() {
        static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &freeKey);
        return index;
    }

    static void freeKey(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
        delete static_cast<std::string*>(ptr);
    }

    static const std::string* keyOf(const SSL* ssl) {
        const int index = keyIndex();
        if (index < 0) return nullptr;
        return static_cast<const std::string*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), index));
    }

    // A ticket arrived: keep it (the reference OpenSSL gives us) for one later connection.
    static int onNewSession(SSL* ssl, SSL_SESSION* session) {
        const std::string* key = keyOf(ssl);
        if (!key || !SSL_SESSION_is_resumable(session)) return 0;
        instance().put(*key, session);
        return 1;
    }

    // Before the first ClientHello of a connection: offer a ticket of its own, if any.
    static void onInfo(const SSL* constSsl, int where, int) {
        if (!(where & SSL_CB_HANDSHAKE_START)) return;
        SSL* ssl = const_cast<SSL*>(constSsl);
        if (SSL_get_session(ssl)) return;
        const std::string* key = keyOf(ssl);
        if (!key) return;
        if (SSL_SESSION* ticket = instance().take(*key)) {
            SSL_set_session(ssl, ticket);
            SSL_SESSION_free(ticket);
        }
    }

    void put(const std::string& key, SSL_SESSION* session) {
        SSL_SESSION* dropped = nullptr;
        {
            std::lock_guard<std::mutex> g(lock_);
            auto& tickets = byPeer_[key];
            if (tickets.size() >= kPerPeer) {
                dropped = tickets.front();
                tickets.pop_front();
            }
            tickets.push_back(session);
        }
        if (dropped) SSL_SESSION_free(dropped);
    }

    // The newest ticket that has not expired; expired ones are dropped on the way.
    SSL_SESSION* take(const std::string& key) {
        const time_t now = time(nullptr);
        std::lock_guard<std::mutex> g(lock_);
        auto it = byPeer_.find(key);
        if (it == byPeer_.end()) return nullptr;
        auto& tickets = it->second;
        while (!tickets.empty()) {
            SSL_SESSION* t = tickets.back();
            tickets.pop_back();
            if (SSL_SESSION_get_time(t) + SSL_SESSION_get_timeout(t) > now) return t;
            SSL_SESSION_free(t);
        }
        return nullptr;
    }

    std::mutex lock_;
    std::map<std::string, std::deque<SSL_SESSION*>> byPeer_;
};

void TicketPool::install(SSL_CTX* ctx, const std::string& key) {
    const int index = keyIndex();
    if (index < 0) return;
    auto* copy = new std::string(key);
    if (!SSL_CTX_set_ex_data(ctx, index, copy)) {
        delete copy;
        return;
    }
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL);
    SSL_CTX_sess_set_new_cb(ctx, &TicketPool::onNewSession);
    SSL_CTX_set_info_callback(ctx, &TicketPool::onInfo);
}

}  // namespace

std::string TlsSessionTickets::keyFor(const std::string& authority, const std::string& caPath) {
    return authority + "\n" + caPath;
}

CURLcode TlsSessionTickets::onSslContext(CURL*, void* sslContext, void* key) {
    TicketPool::install(static_cast<SSL_CTX*>(sslContext), *static_cast<const std::string*>(key));
    return CURLE_OK;
}

}  // namespace API
}  // namespace Velmor
