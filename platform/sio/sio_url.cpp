/*
 * Takes the program's server address apart from left to right with a single index: scheme, host,
 * optional port, then the query, and builds the Engine.IO websocket URL from the checked pieces. A
 * check that does not hold leaves through fail(), which stores the reason and yields false, so the
 * output is to be used only after true. A path between host and query is passed over without being
 * checked.
 */
#include "platform/sio/sio_url.h"

#include <cctype>

namespace sio {
namespace detail {

namespace {

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Only s is lowered, so prefix must be in lower case. len is written on a match alone, which lets
// the caller try a second scheme with the same variable.
bool startsWithNoCase(const std::string& s, const char* prefix, size_t& len) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    len = i;
    return true;
}

bool validHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

bool parse_server_url(const std::string& url, server_url& out, std::string* error) {
    out = server_url();
    size_t schemeLen = 0;
    if (!startsWithNoCase(url, "https://", schemeLen) && !startsWithNoCase(url, "wss://", schemeLen)) {
        size_t ignored = 0;
        if (startsWithNoCase(url, "http://", ignored) || startsWithNoCase(url, "ws://", ignored))
            return fail(error, "unencrypted address refused");
        return fail(error, "address is not https:// or wss://");
    }
    size_t i = schemeLen;
    if (i < url.size() && url[i] == '[') {
        const size_t close = url.find(']', i);
        if (close == std::string::npos) return fail(error, "unterminated IPv6 address");
        out.host = url.substr(i + 1, close - i - 1);
        for (char c : out.host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return fail(error, "invalid IPv6 address");
        i = close + 1;
    } else {
        const size_t start = i;
        while (i < url.size() && validHostChar(url[i])) ++i;
        out.host = url.substr(start, i - start);
    }
    if (out.host.empty()) return fail(error, "address has no host");

    out.port = "443";
    if (i < url.size() && url[i] == ':') {
        const size_t start = ++i;
        while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
        const std::string port = url.substr(start, i - start);
        // The length test comes first, so std::stoi sees at most five digits and cannot overflow:
        // 99999 is converted and then refused by the range.
        if (port.empty() || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return fail(error, "invalid port");
        out.port = port;
    }
    // Whatever stopped the scan must begin a path or a query: "host:80x" stops at the x and is
    // refused.
    if (i < url.size() && url[i] != '/' && url[i] != '?') return fail(error, "invalid character in host");

    const size_t q = url.find('?', i);
    if (q != std::string::npos) {
        out.query = url.substr(q + 1);
        const size_t hash = out.query.find('#');
        if (hash != std::string::npos) out.query.erase(hash);
        for (char c : out.query)
            if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '<' || c == '>' || c == '\\' ||
                static_cast<unsigned char>(c) >= 0x7f)
                return fail(error, "invalid character in query");
    }

    // A colon can only have come from the bracketed form, since validHostChar stops at one; the
    // brackets dropped above are put back here.
    const bool ipv6 = out.host.find(':') != std::string::npos;
    out.websocket = "wss://" + (ipv6 ? "[" + out.host + "]" : out.host) + ":" + out.port +
                    "/socket.io/?EIO=4&transport=websocket";
    if (!out.query.empty()) out.websocket += "&" + out.query;
    return true;
}

}  // namespace detail
}  // namespace sio
