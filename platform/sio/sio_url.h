#pragma once
// The server address the program gives, turned into the websocket URL of the Engine.IO
// endpoint. Threading: pure; any thread.

#include <string>

namespace sio {
namespace detail {

struct server_url {
    std::string host;       // name or IP literal as written (IPv6 without brackets)
    std::string port;       // "443" when not given
    std::string query;      // the caller's own query parameters, without '?'
    std::string websocket;  // wss://host:port/socket.io/?EIO=4&transport=websocket[&query]
};

// Accepts https:// and wss:// addresses (a path is ignored: the endpoint is always
// /socket.io/). Plain http:// and ws:// are refused: the link is always encrypted and the
// server always verified. Returns false with the reason in *error.
bool parse_server_url(const std::string& url, server_url& out, std::string* error);

}  // namespace detail
}  // namespace sio
