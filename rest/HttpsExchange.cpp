#include "rest/HttpsExchange.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

#include "rest/TransportExceptions.h"

namespace Velmor {
namespace API {

namespace {

// At least the request pool's largest thread count.
const long kKeptConnections = 32;

// 47 characters, in the form of a browser user agent.
const char kUserAgent[] = "Mozilla/5.0 (velmor.com; rv:2.1) VelmorClient/2";
static_assert(sizeof(kUserAgent) - 1 == 47, "the user agent has a fixed length");

std::string executableDirectory() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return std::string();
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::mutex& settingsLock() {
    static std::mutex m;
    return m;
}

HttpsExchange::Settings& settingsStore() {
    static HttpsExchange::Settings s = [] {
        HttpsExchange::Settings d;
        std::string dir = executableDirectory();
        if (!dir.empty()) d.caPath = dir + "root.pem";
        return d;
    }();
    return s;
}

// The connection and DNS caches shared by every exchange of the process. Never destroyed:
// pool threads may still be finishing exchanges while static objects go away.
//
// TLS sessions are not shared through libcurl: see SessionTickets.
class SharedCaches {
public:
    static CURLSH* get() {
        static SharedCaches* instance = new SharedCaches();
        return instance->share_;
    }

private:
    SharedCaches() {
        curl_global_init(CURL_GLOBAL_ALL);  // reference counted; harmless after the entry point's
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCaches::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCaches::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedCaches*>(self)->locks_[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedCaches*>(self)->locks_[index(data)].unlock();
    }
    static int index(curl_lock_data data) {
        int i = static_cast<int>(data);
        return i >= 0 && i < CURL_LOCK_DATA_LAST ? i : 0;
    }

    CURLSH* share_ = nullptr;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

// TLS session tickets for new connections, by peer and trust. A TLS 1.3 server may accept a
// ticket only once (libcurl's own cache keeps one ticket per host and offers it to every new
// connection, so all but one connection of a burst would pay a full handshake): each ticket
// received is kept here and handed to exactly one new connection. The key names the peer
// (host and port) and the CA bundle the original connection was verified against, so a
// ticket never lets a connection skip verification under another trust setting.
//
// Threading: OpenSSL calls the callbacks on the pool threads that run exchanges; the pool is
// locked. Tickets are never released at exit, like the shared caches.
class SessionTickets {
public:
    // Installs the ticket handling on a connection's SSL context (libcurl makes one per
    // connection and calls this before the handshake). `key` is the exchange's ticket key.
    static CURLcode onSslContext(CURL*, void* sslContext, void* key) {
        auto* ctx = static_cast<SSL_CTX*>(sslContext);
        const int index = keyIndex();
        if (index < 0) return CURLE_OK;
        auto* copy = new std::string(*static_cast<const std::string*>(key));
        if (!SSL_CTX_set_ex_data(ctx, index, copy)) {
            delete copy;
            return CURLE_OK;
        }
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL);
        SSL_CTX_sess_set_new_cb(ctx, &SessionTickets::onNewSession);
        SSL_CTX_set_info_callback(ctx, &SessionTickets::onInfo);
        return CURLE_OK;
    }

private:
    static constexpr size_t kPerPeer = 64;

    static SessionTickets& instance() {
        static SessionTickets* t = new SessionTickets();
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

// "host:port" of an https URL (the text between "://" and the next "/").
std::string authorityOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Easy handles kept between exchanges, one per exchange in flight at most. Each exchange
// takes one and resets its options, so nothing of the previous request's settings carries
// over; what a handle keeps is libcurl's parsed CA store, so that a new connection does not
// read and parse "root.pem" again (which costs as much as the rest of a resumed handshake). Cookies are erased when a handle comes back, so no session cookie stays in
// an idle handle. Like the shared caches, kept handles are never cleaned up.
class KeptHandles {
public:
    static CURL* take() {
        KeptHandles& k = instance();
        {
            std::lock_guard<std::mutex> g(k.lock_);
            if (!k.idle_.empty()) {
                CURL* h = k.idle_.back();
                k.idle_.pop_back();
                return h;
            }
        }
        CURL* h = curl_easy_init();
        // The share survives curl_easy_reset: set it once for the handle's life.
        if (h) curl_easy_setopt(h, CURLOPT_SHARE, SharedCaches::get());
        return h;
    }

    static void give(CURL* h) {
        curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");
        curl_easy_reset(h);
        KeptHandles& k = instance();
        {
            std::lock_guard<std::mutex> g(k.lock_);
            if (k.idle_.size() < static_cast<size_t>(kKeptConnections)) {
                k.idle_.push_back(h);
                return;
            }
        }
        curl_easy_cleanup(h);
    }

private:
    static KeptHandles& instance() {
        static KeptHandles* k = new KeptHandles();
        return *k;
    }

    std::mutex lock_;
    std::vector<CURL*> idle_;
};

struct BodySink {
    std::string* body;
    bool tooLarge = false;
};

// Appends a chunk of the reply; refuses (and so fails the transfer) once the reply would
// exceed the limit, so a long reply is never cut silently.
size_t appendResponseBody(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<BodySink*>(userdata);
    size_t n = size * count;
    if (sink->body->size() + n > HttpsExchange::kMaxReplyBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

}  // namespace

HttpsExchange::Settings HttpsExchange::settings() {
    std::lock_guard<std::mutex> g(settingsLock());
    return settingsStore();
}

void HttpsExchange::setSettings(const Settings& s) {
    std::lock_guard<std::mutex> g(settingsLock());
    settingsStore() = s;
}

const char* HttpsExchange::userAgent() { return kUserAgent; }

HttpsExchange::Result HttpsExchange::perform(const Request& request) {
    Result result;
    result.curlCode = -1;
    const Settings s = settings();

    if (request.method != kGet && request.method != kPost) {
        result.errorText = "unknown request method";
        return result;
    }
    if (request.https && s.caPath.empty()) {
        // Verification cannot be switched off: without a CA bundle nothing is sent.
        result.curlCode = CURLE_SSL_CACERT_BADFILE;
        result.errorText = "no CA bundle: the server cannot be verified";
        return result;
    }

    CURL* curl = KeptHandles::take();
    if (!curl) {
        result.errorText = "curl_easy_init failed";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* resolve = nullptr;
    for (const std::string& r : s.resolve) resolve = curl_slist_append(resolve, r.c_str());

    // How many idle connections the shared cache keeps (libcurl's default for an easy handle
    // is 4, too few for the request pool's threads, so bursts would reconnect).
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, kKeptConnections);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Cookie engine on, with only this request's cookies in it (a kept handle comes back
    // with its cookies erased; erase again so that this holds whatever happened before).
    curl_easy_setopt(curl, CURLOPT_COOKIESESSION, 1L);
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "");
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
    for (const std::string& line : request.cookieLines)
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.method == kGet) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.form.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.form.c_str());
    }
    // Outlives the perform: libcurl's context callback copies it onto new connections.
    const std::string ticketKey = authorityOf(request.url) + "\n" + s.caPath;
    if (request.https) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_CAINFO, s.caPath.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Session tickets come from the ticket pool (one ticket per connection), not from
        // libcurl's one-per-host cache.
        curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &SessionTickets::onSslContext);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &ticketKey);
        // A redirect must not lead off TLS.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (resolve) curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REFERER, request.referer.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    BodySink sink{&result.body};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendResponseBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

    CURLcode rc = curl_easy_perform(curl);
    result.curlCode = rc;
    if (rc != CURLE_OK) {
        result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        if (sink.tooLarge) result.errorText = "reply larger than the limit";
        result.body.clear();
    } else {
        long status = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
        result.httpStatus = status;
        if (status == 200) {
            curl_slist* cookies = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
                for (curl_slist* c = cookies; c; c = c->next) result.cookies.emplace_back(c->data);
                result.cookiesRead = true;
            }
            curl_slist_free_all(cookies);
        } else {
            result.body.clear();
        }
    }
    KeptHandles::give(curl);
    curl_slist_free_all(resolve);
    // Frees OpenSSL's per-thread state (its error queue) now: pool threads outlive OpenSSL's
    // own clean-up at exit, which would otherwise strand it.
    OPENSSL_thread_stop();
    return result;
}

std::shared_ptr<OS::Exception> HttpsExchange::failureOf(const Result& result) {
    if (result.curlCode == CURLE_OPERATION_TIMEDOUT) return std::make_shared<SocketTimeoutException>();
    if (result.curlCode == -1) return std::make_shared<OS::Exception>();
    if (result.curlCode != CURLE_OK) return std::make_shared<ConnectionException>();
    if (result.httpStatus != 200) return std::make_shared<HttpResponseException>();
    return nullptr;
}

}  // namespace API
}  // namespace Velmor
