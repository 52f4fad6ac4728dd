#include "rest/HttpsExchange.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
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

// The connection, TLS-session and DNS caches shared by every exchange of the process. Never
// destroyed: pool threads may still be finishing exchanges while static objects go away.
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
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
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

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.errorText = "curl_easy_init failed";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* resolve = nullptr;
    for (const std::string& r : s.resolve) resolve = curl_slist_append(resolve, r.c_str());

    curl_easy_setopt(curl, CURLOPT_SHARE, SharedCaches::get());
    // How many idle connections the shared cache keeps (libcurl's default for an easy handle
    // is 4, too few for the request pool's threads, so bursts would reconnect).
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, kKeptConnections);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Cookie engine on, with only this request's cookies in it.
    curl_easy_setopt(curl, CURLOPT_COOKIESESSION, 1L);
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "");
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
    if (request.https) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_CAINFO, s.caPath.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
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
    curl_easy_cleanup(curl);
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
