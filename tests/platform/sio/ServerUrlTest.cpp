// Server addresses the program gives the client.

#include <gtest/gtest.h>

#include "platform/sio/sio_url.h"

using sio::detail::parse_server_url;
using sio::detail::server_url;

TEST(SioServerUrl, BuildsTheEngineIoWebsocketAddress) {
    struct Case {
        const char* in;
        const char* host;
        const char* port;
        const char* websocket;
    } cases[] = {
        {"https://push.example:10442", "push.example", "10442",
         "wss://push.example:10442/socket.io/?EIO=4&transport=websocket"},
        {"wss://localhost:8443/", "localhost", "8443", "wss://localhost:8443/socket.io/?EIO=4&transport=websocket"},
        {"HTTPS://h", "h", "443", "wss://h:443/socket.io/?EIO=4&transport=websocket"},
        {"https://127.0.0.1:1/ignored/path", "127.0.0.1", "1", "wss://127.0.0.1:1/socket.io/?EIO=4&transport=websocket"},
        {"https://[::1]:9000", "::1", "9000", "wss://[::1]:9000/socket.io/?EIO=4&transport=websocket"},
        {"https://h:1?token=a%20b#frag", "h", "1", "wss://h:1/socket.io/?EIO=4&transport=websocket&token=a%20b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        server_url u;
        std::string error;
        // After a refusal the fields mean nothing, so the case is reported once and the next one
        // still runs.
        if (!parse_server_url(c.in, u, &error)) {
            ADD_FAILURE() << "refused: " << error;
            continue;
        }
        EXPECT_EQ(u.host, c.host) << c.in;
        EXPECT_EQ(u.port, c.port) << c.in;
        EXPECT_EQ(u.websocket, c.websocket) << c.in;
    }
}

// Ports are held to 1 through 65535, with 0 and 65536 as the nearest refused values. A line break
// in the query is refused like a space, since either would break the request line that carries the
// address.
TEST(SioServerUrl, RefusesUnencryptedAndMalformedAddresses) {
    struct Case {
        const char* in;
        const char* reason;
    } cases[] = {
        {"http://h:1", "unencrypted"},
        {"ws://h:1", "unencrypted"},
        {"ftp://h", "not https"},
        {"h:1", "not https"},
        {"https://", "no host"},
        {"https://:80", "no host"},
        {"https://h:", "invalid port"},
        {"https://h:0", "invalid port"},
        {"https://h:65536", "invalid port"},
        {"https://h:123456", "invalid port"},
        {"https://h x:1", "invalid character"},
        {"https://h@evil:1", "invalid character"},
        {"https://[::1", "unterminated"},
        {"https://[zz]:1", "invalid IPv6"},
        {"https://h:1?a=b c", "invalid character in query"},
        {"https://h:1?a=\r\nX: y", "invalid character in query"},
    };
    for (const Case& c : cases) {
        server_url u;
        std::string error;
        EXPECT_FALSE(parse_server_url(c.in, u, &error)) << c.in;
        // Only a fragment of the reason is compared, so the full wording may change as long as it
        // keeps these words.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.in << " gave " << error;
    }
}
