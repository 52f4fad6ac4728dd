#pragma once
// One HTTP exchange over libcurl, as every REST request performs it on a pool thread.
//
// Connections: easy handles are kept between exchanges (options reset and cookies erased each
// time, so an exchange sends only its request's own cookies) and share one connection cache
// and DNS cache, so a burst of requests to one host reuses connections instead of paying a
// handshake each. A new connection resumes a TLS session ticket of its own when one is kept,
// and the CA bundle is parsed once per handle, not once per connection.
//
// Peer and host verification are always on, against the CA bundle of the settings ("root.pem"
// beside the executable). Without a CA bundle no exchange is attempted.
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

    struct Settings {
        std::string caPath;              // CA bundle; "root.pem" beside the executable
        long connectTimeoutMs = 10000;   // connect limit
        long totalTimeoutMs = 120000;    // limit on the whole exchange
        // libcurl resolve entries ("host:port:address"), used to point a host name at
        // loopback in tests and the demo. Empty in the program.
        std::vector<std::string> resolve;
    };

    enum Method { kGet = 0, kPost = 1 };

    struct Request {
        int method = kGet;
        std::string url;      // GET: base URL + "?" + query; POST: base URL
        std::string form;     // POST: the form body (query text)
        std::string referer;  // scheme + "://" + host
        bool https = true;    // verification options apply to https URLs
        std::vector<std::string> cookieLines;  // Netscape cookie lines to send
    };

    struct Result {
        int curlCode = 0;       // CURLcode of the transfer, or -1 when none was attempted
        long httpStatus = 0;    // 0 when libcurl has none
        std::string body;       // the reply body (only kept for status 200)
        bool cookiesRead = false;         // libcurl's cookie list was read and not empty
        std::vector<std::string> cookies;  // the cookie lines libcurl holds after the reply
        std::string errorText;  // libcurl's error text, for diagnostics only
    };

    // Process-wide settings; the defaults point at "root.pem" beside the executable.
    static Settings settings();
    static void setSettings(const Settings& settings);

    // Runs one exchange. Never throws for network or server behaviour.
    static Result perform(const Request& request);

    // The transport failure a result stands for, or null for a 200 answer:
    // could not connect and every libcurl failure but a time-out -> ConnectionException;
    // time-out -> SocketTimeoutException; a status other than 200 -> HttpResponseException.
    static std::shared_ptr<OS::Exception> failureOf(const Result& result);

    // The fixed user-agent text sent with every request.
    static const char* userAgent();
};

}  // namespace API
}  // namespace Velmor
