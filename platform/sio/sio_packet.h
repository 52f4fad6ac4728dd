#pragma once
// The wire format of Engine.IO 4 and socket.io 5 over a websocket: one Engine.IO packet per
// text frame, socket.io packets inside Engine.IO "message" packets, JSON payloads.
//
// Everything here is pure and works on whatever bytes the server sent: malformed input gives
// false and a reason, never a crash. Threading: stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sio/sio_message.h"

namespace sio {
namespace detail {

enum class frame_kind {
    // Engine.IO
    open, close, ping, pong, noop, upgrade,
    // socket.io, carried in an Engine.IO message
    connect, disconnect, event, ack, connect_error, binary_event, binary_ack
};

// What the server's Engine.IO open packet announces.
struct handshake_info {
    std::string sid;
    int64_t ping_interval = 0;  // ms
    int64_t ping_timeout = 0;   // ms
    int64_t max_payload = 0;    // bytes, 0 when not given
};

struct frame {
    frame_kind kind = frame_kind::noop;
    std::string nsp = "/";    // socket.io namespace
    int64_t id = -1;          // acknowledgement id, -1 when absent
    std::string text;         // event name; the payload of a ping or pong
    message::list args;       // event or acknowledgement arguments
    message::ptr data;        // payload of connect and connect_error
    handshake_info handshake; // open
};

// Deepest nesting of arrays and objects accepted from the server. Deeper input is refused
// rather than built, so that neither building nor destroying it can exhaust the stack.
constexpr int kMaxJsonDepth = 64;

// Decodes one websocket text frame. Returns false, with the reason in *error when given,
// for anything that is not a well-formed packet of the two protocols.
bool decode_frame(const char* data, size_t size, frame& out, std::string* error = nullptr);
inline bool decode_frame(const std::string& text, frame& out, std::string* error = nullptr) {
    return decode_frame(text.data(), text.size(), out, error);
}

// An event frame whose one argument is a text (42["name","..."], the shape of pushed data),
// taken apart without building messages: the namespace, the event name, and the argument
// unescaped into `text` (the caller's buffer, reused between frames). `other` for any other
// frame (the general decoder then reads it); `malformed` for an event frame of that shape that
// is not well formed, with the reason in *error.
enum class text_event { ok, other, malformed };
text_event decode_text_event(const char* data, size_t size, std::string& nsp, std::string& name, std::string& text,
                             std::string* error = nullptr);

// Parses strict JSON (UTF-8 checked, nothing after the value, depth-limited) into a message.
// Returns null with *error set on failure.
message::ptr parse_json(const char* data, size_t size, std::string* error = nullptr);

// Appends the JSON text of value to out. Returns false (out unspecified) when a string is not
// valid UTF-8, which a websocket text frame could not carry. Non-finite doubles become null,
// as JSON.stringify does; a missing value is null.
bool write_json(const message::ptr& value, std::string& out);

// The text frames the client sends. nsp "" and "/" are the default namespace.
std::string encode_connect(const std::string& nsp);
std::string encode_disconnect(const std::string& nsp);
// An event without acknowledgement: 42["name",args...]. Empty when it cannot be encoded
// (invalid UTF-8 in the name or a string argument, or nesting deeper than kMaxJsonDepth).
std::string encode_event(const std::string& nsp, const std::string& name, const message::list& args);
inline std::string encode_pong(const std::string& payload) { return "3" + payload; }

}  // namespace detail
}  // namespace sio
