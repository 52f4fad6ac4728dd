#pragma once
// TLS session tickets for new connections, by peer and trust. A TLS 1.3 server may accept a
// ticket only once, while libcurl's own cache keeps one ticket per host and offers it to
// every new connection, so all but one connection of a burst would pay a full handshake.
// Here each ticket received is kept and handed to exactly one new connection. The key names
// the peer (host and port) and the CA bundle the original connection was verified against,
// so a ticket never lets a connection skip verification under another trust setting.
//
// Threading: OpenSSL calls the callbacks on the pool threads that run exchanges; the pool of
// tickets is locked. Tickets are never released at exit.

#include <curl/curl.h>

#include <string>

namespace Velmor {
namespace API {

class TlsSessionTickets {
public:
    // The ticket key of a connection to `authority` ("host:port") verified against `caPath`.
    static std::string keyFor(const std::string& authority, const std::string& caPath);

    // libcurl's SSL context callback (CURLOPT_SSL_CTX_FUNCTION): installs the ticket handling
    // on a new connection's context. `key` points at the exchange's key text, which must
    // outlive the transfer.
    static CURLcode onSslContext(CURL* curl, void* sslContext, void* key);
};

}  // namespace API
}  // namespace Velmor
