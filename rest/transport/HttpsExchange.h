#pragma once
// One HTTPS exchange over libcurl, as every REST request performs it on a pool thread.
//
// Only https URLs are sent; peer and host are always verified against the CA bundle of the
// settings ("root.pem" beside the executable), and without one nothing is sent.
//
// Sent at most once: a kept connection can die just as a request goes out on it, and
// libcurl would then send the same request again on a new connection. The server may have
// acted on the first one, so a POST (an order, a cancel, a transfer) is never sent a second
// time on its own: its exchange fails with ConnectionException instead, and the lists the
// caller reloads afterwards tell what happened. A GET only reads, so libcurl may repeat it
// on a new connection, as the exchange would have used one anyway without connection reuse.
//
// Redirects (301, 302, 303, 307, 308) are followed by the exchange itself, at most
// kMaxRedirects, to https URLs only, and only to the request's own host or to one of the
// hosts the request names (the sites' web hosts). 301, 302 and 303 continue as a GET without
// body; 307 and 308 repeat the method and body, and only on the request's own host. Once a
// redirect leaves the request's own host no cookie is sent for the rest of the exchange.
// A redirect that is not followed leaves its 3xx answer as the final one.
//
// Downloads: a request may give a sink for the body instead (a file being downloaded). The
// sink is reset before each request of the exchange, so a redirect's own body never stays
// in it; no size limit applies, and the download time-outs of the settings do instead of
// the REST one. Whether the body is whole and the answer a success is the caller's to judge
// from the result (curlCode 0 and a 2xx status).
//
// Connections: easy handles are kept between exchanges (options reset and cookies erased
// each time, so an exchange sends only its request's own cookies) and share one connection
// cache and DNS cache, so a burst of requests to one host reuses connections. A new
// connection resumes a TLS session ticket of its own when one is kept.
//
// Threading: perform() may run on many threads at once; settings are read under a lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"

namespace Velmor {
namespace API {

class HttpsExchange {
public:
    // Largest reply body accepted, in bytes; a longer one fails the exchange (never cut).
    static constexpr size_t kMaxReplyBytes = 1048575;
    // Redirects followed within one exchange.
    static constexpr int kMaxRedirects = 5;

    struct Settings {
        std::string caPath;              // CA bundle; "root.pem" beside the executable
        long connectTimeoutMs = 10000;   // connect limit
        long totalTimeoutMs = 120000;    // limit on the whole exchange, redirects included
        // libcurl resolve entries ("host:port:address"), used to point a host name at
        // loopback in tests and the demo. Empty in the program.
        std::vector<std::string> resolve;
        // Downloads: the limit on the whole transfer, and how long it may move less than
        // 1 KiB per second before it is given up.
        long downloadTimeoutMs = 1800000;
        long downloadStallMs = 60000;
    };

    // Where a download's body goes.
    class BodySink {
    public:
        // Before each request of the exchange: drop whatever an earlier answer wrote. False
        // when that failed (the exchange then fails).
        virtual bool reset() = 0;
        // A chunk of the body; false when it could not be kept (the transfer then fails).
        virtual bool write(const char* data, size_t size) = 0;

    protected:
        ~BodySink() = default;
    };

    enum Method { kGet = 0, kPost = 1 };

    struct Request {
        int method = kGet;
        std::string url;      // GET: base URL + "?" + query; POST: base URL. https only.
        std::string form;     // POST: the form body (query text)
        std::string referer;  // scheme + "://" + host
        std::vector<std::string> cookieLines;  // Netscape cookie lines to send
        // Hosts ("host" or "host:port") besides the request's own that a redirect may lead to.
        std::vector<std::string> redirectHosts;
        // A download: the body goes here instead of Result::body.
        BodySink* sink = nullptr;
    };

    struct Result {
        int curlCode = 0;       // CURLcode of the transfer, or -1 when none was attempted
        long httpStatus = 0;    // of the final answer; 0 when libcurl has none
        std::string body;       // the reply body (only kept for status 200; empty for a download)
        bool cookiesRead = false;          // libcurl's cookie list was read and not empty
        std::vector<std::string> cookies;  // the cookie lines libcurl holds after the reply
        std::string errorText;  // why it failed, for diagnostics only
    };

    // Process-wide settings; the defaults point at "root.pem" beside the executable.
    static Settings settings();
    static void setSettings(const Settings& settings);

    // Runs one exchange. Never throws for network or server behaviour.
    static Result perform(const Request& request);

    // The transport failure a result stands for, or null for a 200 answer:
    // nothing attempted -> Exception; a time-out -> SocketTimeoutException; a CA bundle that
    // is missing or unusable -> CaBundleException; a server certificate it does not trust ->
    // PeerVerificationException; every other libcurl failure (no connection, TLS, refused URL
    // or option, a second attempt of a POST, a reply too large) -> ConnectionException; a
    // final status other than 200 -> HttpResponseException.
    static std::shared_ptr<OS::Exception> failureOf(const Result& result);

    // The fixed user-agent text sent with every request.
    static const char* userAgent();
};

}  // namespace API
}  // namespace Velmor
