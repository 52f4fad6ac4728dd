#include "rest/transport/HttpsExchange.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <set>

#include "core/NoDestructor.h"
#include "core/ProcessStop.h"
#include "rest/transport/CurlEasy.h"
#include "rest/transport/TlsSessionTickets.h"
#include "rest/transport/TransportExceptions.h"

namespace Velmor {
namespace API {

namespace {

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

// Both live until the process ends and are never destroyed: a worker thread may still be
// starting an exchange while exit() runs the static destructors.
std::mutex& settingsLock() {
    static OS::NoDestructor<std::mutex> m;
    return *m;
}

HttpsExchange::Settings& settingsStore() {
    static OS::NoDestructor<HttpsExchange::Settings> s([] {
        HttpsExchange::Settings d;
        std::string dir = executableDirectory();
        if (!dir.empty()) d.caPath = dir + "root.pem";
        return d;
    }());
    return *s;
}

struct ReplySink {
    std::string* body;
    HttpsExchange::BodySink* download = nullptr;
    bool tooLarge = false;
    bool notKept = false;
};

// Appends a chunk of the reply; refuses (and so fails the transfer) once the reply would
// exceed the limit, so a long reply is never cut silently. A download's chunks go to its
// sink, without a limit.
size_t appendResponseBody(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<ReplySink*>(userdata);
    size_t n = size * count;
    if (sink->download) {
        if (sink->download->write(data, n)) return n;
        sink->notKept = true;
        return 0;
    }
    if (sink->body->size() + n > HttpsExchange::kMaxReplyBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

// Counts the attempts libcurl makes to send one request. libcurl asks before each attempt;
// a second one means the first went out on a kept connection that died before any answer,
// and the server may have acted on it: a POST is refused then (the transfer ends with
// CURLE_ABORTED_BY_CALLBACK), a GET may go again.
struct Attempts {
    int count = 0;
    bool repeatable = false;

    static int before(void* self, char*, char*, int, int) {
        auto* a = static_cast<Attempts*>(self);
        ++a->count;
        return a->count > 1 && !a->repeatable ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
    }
};

// The sockets libcurl has open for the exchanges (kept connections included), so that the
// process stop can wake an exchange blocked on a silent server at once: shutting a socket
// down ends the wait with an error, and the exchange fails. An exchange also gives up at its
// next progress call, and none opens a connection after the stop.
class OpenSockets {
public:
    static OpenSockets& instance() {
        static OS::NoDestructor<OpenSockets> sockets;
        return *sockets;
    }

    static curl_socket_t open(void* self, curlsocktype purpose, curl_sockaddr* address) {
        if (purpose != CURLSOCKTYPE_IPCXN || OS::processStopRequested()) return CURL_SOCKET_BAD;
        const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd == CURL_SOCKET_BAD) return fd;
        auto* sockets = static_cast<OpenSockets*>(self);
        std::lock_guard<std::mutex> guard(sockets->lock_);
        sockets->open_.insert(fd);
        // A stop that came while the socket was made still reaches it.
        if (OS::processStopRequested()) ::shutdown(fd, SHUT_RDWR);
        return fd;
    }

    static int close(void* self, curl_socket_t fd) {
        auto* sockets = static_cast<OpenSockets*>(self);
        {
            std::lock_guard<std::mutex> guard(sockets->lock_);
            sockets->open_.erase(fd);
        }
        return ::close(fd);
    }

    // libcurl's progress call, at least once a second while an exchange waits.
    static int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return OS::processStopRequested() ? 1 : 0;
    }

private:
    friend class OS::NoDestructor<OpenSockets>;
    OpenSockets() {
        OS::addProcessStopWaker([this] {
            std::lock_guard<std::mutex> guard(lock_);
            for (curl_socket_t fd : open_) ::shutdown(fd, SHUT_RDWR);
        });
    }

    std::mutex lock_;
    std::set<curl_socket_t> open_;
};

bool isFollowedStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One exchange: the request and, when the answers say so, its redirects, on one handle.
class Exchange {
public:
    Exchange(const HttpsExchange::Request& request, const HttpsExchange::Settings& settings,
             HttpsExchange::Result& result)
        : request_(request), settings_(settings), result_(result) {}

    void run() {
        if (request_.method != HttpsExchange::kGet && request_.method != HttpsExchange::kPost) {
            result_.errorText = "unknown request method";
            return;
        }
        if (!origin_.parse(request_.url) || origin_.scheme != "https") {
            // Plain http would carry cookies and passwords in the clear: never sent.
            result_.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
            result_.errorText = "only https URLs are sent";
            return;
        }
        if (settings_.caPath.empty()) {
            // Verification cannot be switched off: without a CA bundle nothing is sent.
            result_.curlCode = CURLE_SSL_CACERT_BADFILE;
            result_.errorText = "no CA bundle: the server cannot be verified";
            return;
        }
        if (OS::processStopRequested()) {
            result_.curlCode = CURLE_ABORTED_BY_CALLBACK;
            result_.errorText = "the program is ending";
            return;
        }
        KeptHandle handle = KeptHandle::take();
        if (!handle) {
            result_.errorText = "curl_easy_init failed";
            return;
        }
        CurlEasy& easy = handle.easy();
        const long limitMs = request_.sink ? settings_.downloadTimeoutMs : settings_.totalTimeoutMs;
        deadline_ = Clock::now() + std::chrono::milliseconds(limitMs);
        if (!configure(easy)) return;
        follow(easy);
    }

private:
    // The options of every request of the exchange. False (with the result set) when libcurl
    // refused one it must not go without.
    bool configure(CurlEasy& easy) {
        for (const std::string& r : settings_.resolve) {
            if (!resolve_.append(r)) return refuse(CURLE_OUT_OF_MEMORY, "resolve list");
        }
        ticketKey_ = TlsSessionTickets::keyFor(origin_.authority(), settings_.caPath);

        CurlOptions o(easy);
        o.require(CURLOPT_NOSIGNAL, 1L);
        o.require(CURLOPT_ERRORBUFFER, errorBuffer_);
        o.require(CURLOPT_PROTOCOLS_STR, "https");
        o.require(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        o.require(CURLOPT_FOLLOWLOCATION, 0L);  // redirects are judged here
        o.require(CURLOPT_SSL_VERIFYPEER, 1L);
        o.require(CURLOPT_SSL_VERIFYHOST, 2L);
        o.require(CURLOPT_CAINFO, settings_.caPath.c_str());
        // Cookie engine on, with only this request's cookies in it (a kept handle comes back
        // with its cookies erased; erase again so that this holds whatever happened before).
        o.require(CURLOPT_COOKIESESSION, 1L);
        o.require(CURLOPT_COOKIELIST, "");
        o.require(CURLOPT_COOKIELIST, "ALL");
        for (const std::string& line : request_.cookieLines) o.require(CURLOPT_COOKIELIST, line.c_str());
        o.require(CURLOPT_PREREQFUNCTION, &Attempts::before);
        o.require(CURLOPT_PREREQDATA, &attempts_);
        // The process stop ends an exchange at once (see OpenSockets).
        OpenSockets& sockets = OpenSockets::instance();
        o.require(CURLOPT_OPENSOCKETFUNCTION, &OpenSockets::open);
        o.require(CURLOPT_OPENSOCKETDATA, &sockets);
        o.require(CURLOPT_CLOSESOCKETFUNCTION, &OpenSockets::close);
        o.require(CURLOPT_CLOSESOCKETDATA, &sockets);
        o.require(CURLOPT_NOPROGRESS, 0L);
        o.require(CURLOPT_XFERINFOFUNCTION, &OpenSockets::progress);
        if (!resolve_.empty()) o.require(CURLOPT_RESOLVE, resolve_.get());
        o.require(CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
        if (!request_.referer.empty()) o.require(CURLOPT_REFERER, request_.referer.c_str());
        o.require(CURLOPT_USERAGENT, kUserAgent);
        if (request_.sink) {
            // A stalled download is given up rather than left hanging.
            o.require(CURLOPT_LOW_SPEED_LIMIT, 1024L);
            o.require(CURLOPT_LOW_SPEED_TIME, std::max(1L, settings_.downloadStallMs / 1000));
        }
        o.require(CURLOPT_WRITEFUNCTION, &appendResponseBody);
        o.require(CURLOPT_WRITEDATA, &sink_);
        // How many idle connections the shared cache keeps (libcurl's default for an easy
        // handle is 4, too few for the request pool's threads, so bursts would reconnect).
        o.prefer(CURLOPT_MAXCONNECTS, KeptHandle::kMaxKept);
        // Servers commonly close a connection idle for 5 s. A request written as the server
        // closes it dies unanswered, and a POST is not sent again: a login would fail and an
        // order's outcome be unknown for nothing. A connection idle 4 s or more is not reused
        // (libcurl counts whole seconds and reuses up to this many plus one).
        o.prefer(CURLOPT_MAXAGE_CONN, 3L);
        // Session tickets come from the ticket pool (one ticket per connection), not from
        // libcurl's one-per-host cache.
        o.prefer(CURLOPT_SSL_SESSIONID_CACHE, 0L);
        o.prefer(CURLOPT_SSL_CTX_FUNCTION, &TlsSessionTickets::onSslContext);
        o.prefer(CURLOPT_SSL_CTX_DATA, &ticketKey_);
        if (!o.ok()) return refuse(o.code(), o.describe());
        return true;
    }

    bool refuse(CURLcode code, const std::string& why) {
        result_.curlCode = code;
        result_.errorText = why;
        return false;
    }

    // Sends the request, then each redirect the rules allow; leaves the last answer.
    void follow(CurlEasy& easy) {
        std::string url = request_.url;
        int method = request_.method;
        CurlList hiddenCookies;  // the request's cookies while the exchange is off its host
        bool offHost = false;
        for (int redirects = 0;; ++redirects) {
            if (!send(easy, url, method)) break;
            if (!isFollowedStatus(result_.httpStatus) || redirects == HttpsExchange::kMaxRedirects) break;
            char* location = nullptr;
            if (curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) break;
            const std::string next(location);
            UrlOrigin target;
            if (!target.parse(next) || target.scheme != "https") break;
            const bool ownHost = target.authority() == origin_.authority();
            if (!ownHost && !isRedirectHost(target)) break;
            const long status = result_.httpStatus;
            const int nextMethod = status == 307 || status == 308 ? method : static_cast<int>(HttpsExchange::kGet);
            // A body goes only to the host it was meant for.
            if (!ownHost && nextMethod == HttpsExchange::kPost) break;
            if (!ownHost && !offHost) {
                if (!hideCookies(easy, hiddenCookies)) break;
                offHost = true;
            }
            url = next;
            method = nextMethod;
        }
        if (offHost) restoreCookies(easy, hiddenCookies);
        if (result_.curlCode == CURLE_OK) readAnswer(easy);
    }

    // One request of the exchange. False when the transfer failed (result set).
    bool send(CurlEasy& easy, const std::string& url, int method) {
        // The time limit covers the whole exchange, redirects included.
        const long leftMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count());
        if (leftMs <= 0) return refuse(CURLE_OPERATION_TIMEDOUT, "no time left for the redirect");
        CurlOptions o(easy);
        o.require(CURLOPT_TIMEOUT_MS, leftMs);
        o.require(CURLOPT_URL, url.c_str());
        if (method == HttpsExchange::kGet) {
            o.require(CURLOPT_HTTPGET, 1L);
        } else {
            o.require(CURLOPT_POST, 1L);
            o.require(CURLOPT_POSTFIELDSIZE, static_cast<long>(request_.form.size()));
            o.require(CURLOPT_POSTFIELDS, request_.form.c_str());
        }
        if (!o.ok()) return refuse(o.code(), o.describe());
        attempts_ = Attempts{0, method == HttpsExchange::kGet};
        result_.body.clear();
        sink_.tooLarge = false;
        sink_.notKept = false;
        if (request_.sink && !request_.sink->reset()) return refuse(CURLE_WRITE_ERROR, "the download cannot be stored");
        errorBuffer_[0] = '\0';

        const CURLcode rc = curl_easy_perform(easy.get());
        result_.curlCode = rc;
        result_.httpStatus = 0;
        if (rc != CURLE_OK) {
            result_.body.clear();
            if (sink_.tooLarge) result_.errorText = "reply larger than the limit";
            else if (sink_.notKept) result_.errorText = "the download cannot be stored";
            else if (attempts_.count > 1) result_.errorText = "the connection died; a POST is not sent twice";
            else if (OS::processStopRequested()) result_.errorText = "the program is ending";
            else result_.errorText = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc);
            return false;
        }
        long status = 0;
        if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
        result_.httpStatus = status;
        return true;
    }

    bool isRedirectHost(const UrlOrigin& target) const {
        for (const std::string& host : request_.redirectHosts) {
            UrlOrigin allowed;
            if (allowed.parse("https://" + host) && allowed.authority() == target.authority()) return true;
        }
        return false;
    }

    // Takes the request's cookies out of the cookie engine (keeping them in `hidden`).
    static bool hideCookies(CurlEasy& easy, CurlList& hidden) {
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return false;
        hidden = CurlList(list);
        return easy.set(CURLOPT_COOKIELIST, "ALL") == CURLE_OK;
    }

    // Puts them back, so that the store the caller keeps still holds them afterwards.
    static void restoreCookies(CurlEasy& easy, const CurlList& hidden) {
        for (curl_slist* c = hidden.get(); c; c = c->next) easy.set(CURLOPT_COOKIELIST, c->data);
    }

    void readAnswer(CurlEasy& easy) {
        if (result_.httpStatus != 200) {
            result_.body.clear();
            return;
        }
        curl_slist* raw = nullptr;
        if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &raw) != CURLE_OK) return;
        const CurlList cookies(raw);
        for (curl_slist* c = cookies.get(); c; c = c->next) result_.cookies.emplace_back(c->data);
        result_.cookiesRead = !cookies.empty();
    }

    using Clock = std::chrono::steady_clock;

    const HttpsExchange::Request& request_;
    const HttpsExchange::Settings& settings_;
    Clock::time_point deadline_;
    HttpsExchange::Result& result_;
    UrlOrigin origin_;
    CurlList resolve_;
    // Outlives the transfers: libcurl's context callback copies it onto new connections.
    std::string ticketKey_;
    char errorBuffer_[CURL_ERROR_SIZE] = {0};
    ReplySink sink_{&result_.body, request_.sink};
    Attempts attempts_;
};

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

namespace {

// OpenSSL registers its own clean-up with atexit when it is first initialised. Made on a pool
// thread after the program registered its exit registry, that clean-up would run first, and a
// request still in flight at exit would then end on a library already torn down (its
// per-thread state stranded). Initialised here without it, OpenSSL stays until the process
// ends, and every exchange frees its thread's state itself.
void initOpenSslForPoolThreads() {
    static std::once_flag once;
    std::call_once(once, [] { OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr); });
}

}  // namespace

HttpsExchange::Result HttpsExchange::perform(const Request& request) {
    initOpenSslForPoolThreads();
    Result result;
    result.curlCode = -1;
    const Settings s = settings();
    Exchange(request, s, result).run();
    // Frees OpenSSL's per-thread state (its error queue) now: pool threads outlive OpenSSL's
    // own clean-up at exit, which would otherwise strand it.
    OPENSSL_thread_stop();
    return result;
}

std::shared_ptr<OS::Exception> HttpsExchange::failureOf(const Result& result) {
    if (result.curlCode == CURLE_OPERATION_TIMEDOUT) return std::make_shared<SocketTimeoutException>();
    if (result.curlCode == -1) return std::make_shared<OS::Exception>();
    if (result.curlCode == CURLE_SSL_CACERT_BADFILE) return std::make_shared<CaBundleException>();
    if (result.curlCode == CURLE_PEER_FAILED_VERIFICATION) return std::make_shared<PeerVerificationException>();
    if (result.curlCode != CURLE_OK) return std::make_shared<ConnectionException>();
    if (result.httpStatus != 200) return std::make_shared<HttpResponseException>();
    return nullptr;
}

}  // namespace API
}  // namespace Velmor
