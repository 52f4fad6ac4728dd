#include "platform/sio/sio_packet.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <locale.h>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

namespace sio {
namespace detail {

namespace {

void setError(std::string* error, const char* what) {
    if (error) *error = what;
}

// Why the tree builder stopped a parse, when it was not rapidjson's own grammar.
enum class BuildError { none, tooDeep, loneSurrogate, numberOutOfRange };

// rapidjson turns an escaped lone low surrogate ("\udc00") into three bytes that are not
// UTF-8 (ED B0 80); a lone high one it refuses itself. Such text could never be sent back
// in a websocket text frame, so both are refused alike. Valid UTF-8 has only ED 80..9F.
bool holdsSurrogate(const char* s, size_t n) {
    for (const char* p = static_cast<const char*>(std::memchr(s, '\xED', n)); p;) {
        const size_t at = static_cast<size_t>(p - s);
        if (at + 1 < n && static_cast<unsigned char>(p[1]) >= 0xA0) return true;
        p = static_cast<const char*>(std::memchr(p + 1, '\xED', n - at - 1));
    }
    return false;
}

// The C locale, for the rare strtod below: the process's locale must not change a number.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Numbers come as their exact text (rapidjson has checked the grammar). Integers that fit
// stay exact; everything else is parsed correctly rounded, as JavaScript does, so a price
// reads as the very double the server sent.
class NumberText {
public:
    // False when the text is not a whole number (a fraction or an exponent follows its
    // digits) or does not fit an int64.
    static bool toInt64(const char* s, size_t n, int64_t& out) {
        const std::from_chars_result r = std::from_chars(s, s + n, out);
        return r.ec == std::errc() && r.ptr == s + n;
    }
    // False when the value is beyond the range of a double; a value below it is ±0 or the
    // nearest subnormal, as JavaScript reads it. text ends with a NUL at text[n].
    static bool toDouble(const char* text, size_t n, double& out) {
        const std::from_chars_result r = std::from_chars(text, text + n, out);
        if (r.ec == std::errc() && r.ptr == text + n) return true;
        if (r.ec != std::errc::result_out_of_range) return false;
        // Too large or too small for the fast path: strtod says which, and rounds the same.
        out = strtod_l(text, nullptr, cLocale());
        return std::isfinite(out);
    }
};

// Builds the message tree straight from the SAX stream: one pass, no intermediate DOM.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    bool Null() { return add(null_message::create()); }
    bool Bool(bool b) { return add(bool_message::create(b)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        // Parsed without in-place mode, rapidjson hands over a NUL-terminated copy.
        (void)copy;
        int64_t i = 0;
        if (NumberText::toInt64(s, n, i)) return add(int_message::create(i));
        // Fractions, exponents and integers beyond int64: only a double can keep them, as
        // in JavaScript.
        double d = 0;
        if (!NumberText::toDouble(s, n, d)) return fail(BuildError::numberOutOfRange);
        return add(double_message::create(d));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (holdsSurrogate(s, n)) return fail(BuildError::loneSurrogate);
        return add(string_message::create(std::string(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (holdsSurrogate(s, n)) return fail(BuildError::loneSurrogate);
        keys_.back().assign(s, n);
        return true;
    }
    bool StartObject() { return open(object_message::create()); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(array_message::create()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    BuildError error() const { return error_; }
    message::ptr take() { return std::move(root_); }

private:
    bool fail(BuildError e) {
        error_ = e;
        return false;
    }
    bool add(message::ptr value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        message* top = stack_.back();
        if (top->get_flag() == message::flag_array)
            static_cast<array_message*>(top)->get_vector().push_back(std::move(value));
        else
            static_cast<object_message*>(top)->get_map()[keys_.back()] = std::move(value);
        return true;
    }
    bool open(message::ptr container) {
        if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) return fail(BuildError::tooDeep);
        message* raw = container.get();
        add(std::move(container));
        stack_.push_back(raw);
        keys_.emplace_back();
        return true;
    }
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    message::ptr root_;
    std::vector<message*> stack_;   // owned through root_
    std::vector<std::string> keys_; // the pending member name of each open object
    BuildError error_ = BuildError::none;
};

const char* describe(BuildError e, rapidjson::ParseErrorCode code) {
    switch (e) {
    case BuildError::tooDeep: return "JSON nested too deeply";
    case BuildError::loneSurrogate: return "invalid JSON: lone UTF-16 surrogate";
    case BuildError::numberOutOfRange: return "invalid JSON: number out of range";
    case BuildError::none: break;
    }
    if (code == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) return "invalid JSON: lone UTF-16 surrogate";
    if (code == rapidjson::kParseErrorNumberTooBig) return "invalid JSON: number out of range";
    return "invalid JSON";
}

// rapidjson output stream that appends to a std::string without an intermediate buffer.
struct StringOut {
    typedef char Ch;
    explicit StringOut(std::string& s) : out(s) {}
    void Put(char c) { out.push_back(c); }
    void Flush() {}
    std::string& out;
};

typedef rapidjson::Writer<StringOut, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                          rapidjson::kWriteValidateEncodingFlag>
    JsonWriter;

bool writeValue(JsonWriter& w, const message* m, int depth) {
    if (!m) return w.Null();
    if (depth > kMaxJsonDepth) return false;
    switch (m->get_flag()) {
    case message::flag_null: return w.Null();
    case message::flag_boolean: return w.Bool(m->get_bool());
    case message::flag_integer: return w.Int64(m->get_int());
    case message::flag_double: {
        const double d = m->get_double();
        return std::isfinite(d) ? w.Double(d) : w.Null();
    }
    case message::flag_string: {
        const std::string& s = m->get_string();
        return w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
    case message::flag_array:
        if (!w.StartArray()) return false;
        for (const message::ptr& v : m->get_vector())
            if (!writeValue(w, v.get(), depth + 1)) return false;
        return w.EndArray();
    case message::flag_object:
        if (!w.StartObject()) return false;
        for (const auto& kv : m->get_map()) {
            if (!w.Key(kv.first.data(), static_cast<rapidjson::SizeType>(kv.first.size()))) return false;
            if (!writeValue(w, kv.second.get(), depth + 1)) return false;
        }
        return w.EndObject();
    }
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Engine.IO open ---------------------------------------------------------------------

// Reads a positive millisecond count of the open packet; refuses absurd values so that the
// client's timer arithmetic cannot overflow.
bool readMillis(const object_message& o, const char* key, int64_t& out) {
    message::ptr v = o.find(key);
    if (!v || v->get_flag() != message::flag_integer) return false;
    const int64_t n = v->get_int();
    if (n <= 0 || n > 24LL * 3600 * 1000) return false;
    out = n;
    return true;
}

bool decodeOpen(const char* p, size_t n, frame& out, std::string* error) {
    message::ptr json = parse_json(p, n, error);
    if (!json) return false;
    if (json->get_flag() != message::flag_object) {
        setError(error, "open packet is not an object");
        return false;
    }
    const auto& o = static_cast<const object_message&>(*json);
    message::ptr sid = o.find("sid");
    if (!sid || sid->get_flag() != message::flag_string || sid->get_string().empty()) {
        setError(error, "open packet has no session id");
        return false;
    }
    out.handshake.sid = sid->get_string();
    if (!readMillis(o, "pingInterval", out.handshake.ping_interval) ||
        !readMillis(o, "pingTimeout", out.handshake.ping_timeout)) {
        setError(error, "open packet has no usable ping interval or timeout");
        return false;
    }
    message::ptr maxPayload = o.find("maxPayload");
    if (maxPayload && maxPayload->get_flag() == message::flag_integer && maxPayload->get_int() > 0)
        out.handshake.max_payload = maxPayload->get_int();
    return true;
}

// ---- socket.io packets ------------------------------------------------------------------
// <type>[<attachments>-][<namespace>,][<ack id>][<JSON payload>]: the header is read first,
// then the payload is checked against what the packet's kind carries.

// Reads the header fields after the type digit; i ends at the payload's first byte.
bool readHeader(const char* p, size_t n, size_t& i, frame& out, std::string* error) {
    if (out.kind == frame_kind::binary_event || out.kind == frame_kind::binary_ack) {
        // Attachment count then '-'. Binary attachments are not carried by this client; the
        // packet is reported so the caller can skip it.
        const size_t start = i;
        while (i < n && isDigit(p[i])) ++i;
        if (i == start || i >= n || p[i] != '-') {
            setError(error, "malformed binary packet header");
            return false;
        }
        ++i;
    }
    if (i < n && p[i] == '/') {
        const size_t start = i;
        while (i < n && p[i] != ',') ++i;
        out.nsp.assign(p + start, i - start);
        if (i < n) ++i;  // the ','
    } else {
        out.nsp = "/";
    }
    if (i < n && isDigit(p[i])) {
        const size_t start = i;
        int64_t id = 0;
        while (i < n && isDigit(p[i])) {
            if (i - start == 15) {
                setError(error, "acknowledgement id too long");
                return false;
            }
            id = id * 10 + (p[i] - '0');
            ++i;
        }
        out.id = id;
    }
    return true;
}

// The payload readers: each takes the parsed payload (null when the packet has none).
typedef bool (*PayloadReader)(message::ptr payload, frame& out, std::string* error);

bool readConnect(message::ptr payload, frame& out, std::string* error) {
    if (payload && payload->get_flag() != message::flag_object) {
        setError(error, "connect payload is not an object");
        return false;
    }
    out.data = std::move(payload);
    return true;
}

bool readDisconnect(message::ptr payload, frame&, std::string* error) {
    if (payload) {
        setError(error, "disconnect packet carries a payload");
        return false;
    }
    return true;
}

bool readConnectError(message::ptr payload, frame& out, std::string* error) {
    if (!payload ||
        (payload->get_flag() != message::flag_object && payload->get_flag() != message::flag_string)) {
        setError(error, "connect error payload is neither text nor object");
        return false;
    }
    out.data = std::move(payload);
    return true;
}

bool readEvent(message::ptr payload, frame& out, std::string* error) {
    if (!payload || payload->get_flag() != message::flag_array) {
        setError(error, "event payload is not an array");
        return false;
    }
    std::vector<message::ptr>& items = payload->get_vector();
    if (items.empty() || items[0]->get_flag() != message::flag_string) {
        setError(error, "event has no name");
        return false;
    }
    out.text = items[0]->get_string();
    items.erase(items.begin());
    out.args = message::list(std::move(items));
    return true;
}

bool readAck(message::ptr payload, frame& out, std::string* error) {
    if (!payload || payload->get_flag() != message::flag_array || out.id < 0) {
        setError(error, "malformed acknowledgement");
        return false;
    }
    out.args = message::list(std::move(payload->get_vector()));
    return true;
}

struct PacketType {
    frame_kind kind;
    PayloadReader read;
};

// Indexed by the type digit.
const PacketType kPacketTypes[] = {
    {frame_kind::connect, readConnect},         {frame_kind::disconnect, readDisconnect},
    {frame_kind::event, readEvent},             {frame_kind::ack, readAck},
    {frame_kind::connect_error, readConnectError}, {frame_kind::binary_event, readEvent},
    {frame_kind::binary_ack, readAck},
};

bool decodeSocketIo(const char* p, size_t n, frame& out, std::string* error) {
    if (n == 0) {
        setError(error, "empty socket.io packet");
        return false;
    }
    const size_t type = static_cast<size_t>(p[0] - '0');
    if (p[0] < '0' || type >= sizeof kPacketTypes / sizeof kPacketTypes[0]) {
        setError(error, "unknown socket.io packet type");
        return false;
    }
    out.kind = kPacketTypes[type].kind;
    size_t i = 1;
    if (!readHeader(p, n, i, out, error)) return false;
    message::ptr payload;
    if (i < n) {
        payload = parse_json(p + i, n - i, error);
        if (!payload) return false;
    }
    return kPacketTypes[type].read(std::move(payload), out, error);
}

std::string nspPrefix(const std::string& nsp) {
    if (nsp.empty() || nsp == "/") return std::string();
    std::string s = nsp[0] == '/' ? nsp : "/" + nsp;
    s += ',';
    return s;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readHex4(const char* p, size_t n, size_t i, unsigned& out) {
    if (i + 4 > n) return false;
    out = 0;
    for (size_t k = 0; k < 4; ++k) {
        const int h = hexValue(p[i + k]);
        if (h < 0) return false;
        out = out * 16 + static_cast<unsigned>(h);
    }
    return true;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Bytes from p on that a JSON string holds as they are (no quote, backslash or control
// character), eight at a time: a pushed payload is one long string with few escapes.
size_t plainRun(const char* p, size_t n) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        const uint64_t quote = w ^ (ones * '"');
        const uint64_t backslash = w ^ (ones * '\\');
        // A byte below 0x20, a zero byte in quote or backslash: its high bit set in the
        // sum (bytes of 0x80 and above are masked off by ~w).
        const uint64_t special = ((w - ones * 0x20) | (quote - ones) | (backslash - ones)) & ~w & highs;
        if (special) break;
    }
    while (i < n && p[i] != '"' && p[i] != '\\' && static_cast<unsigned char>(p[i]) >= 0x20) ++i;
    return i;
}

// A JSON string from p[i] (its opening quote) on, unescaped into out (appended); i ends after
// the closing quote. The raw bytes are the frame's, which the websocket layer has checked as
// UTF-8; an escaped lone surrogate is refused as the tree builder refuses it.
bool unescapeString(const char* p, size_t n, size_t& i, std::string& out, std::string* error) {
    if (i >= n || p[i] != '"') {
        setError(error, "a string was expected");
        return false;
    }
    ++i;
    for (;;) {
        const size_t start = i;
        i += plainRun(p + i, n - i);
        out.append(p + start, i - start);
        if (i >= n) {
            setError(error, "unterminated string");
            return false;
        }
        if (p[i] == '"') {
            ++i;
            return true;
        }
        if (p[i] != '\\') {
            setError(error, "invalid JSON: control character in a string");
            return false;
        }
        if (++i >= n) {
            setError(error, "unterminated string");
            return false;
        }
        const char e = p[i++];
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            unsigned cp = 0;
            if (!readHex4(p, n, i, cp)) {
                setError(error, "invalid JSON: bad \\u escape");
                return false;
            }
            i += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned low = 0;
                if (i + 1 < n && p[i] == '\\' && p[i + 1] == 'u' && readHex4(p, n, i + 2, low) && low >= 0xDC00 &&
                    low <= 0xDFFF) {
                    i += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    setError(error, "invalid JSON: lone UTF-16 surrogate");
                    return false;
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                setError(error, "invalid JSON: lone UTF-16 surrogate");
                return false;
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            setError(error, "invalid JSON: bad escape");
            return false;
        }
    }
}

}  // namespace

text_event decode_text_event(const char* p, size_t n, std::string& nsp, std::string& name, std::string& text,
                             std::string* error) {
    if (n < 3 || p[0] != '4' || p[1] != '2') return text_event::other;
    frame header;
    header.kind = frame_kind::event;
    size_t i = 2;
    if (!readHeader(p, n, i, header, error)) return text_event::malformed;
    if (header.id >= 0) return text_event::other;  // asks for an acknowledgement
    while (i < n && isJsonSpace(p[i])) ++i;
    if (i >= n || p[i] != '[') return text_event::other;
    ++i;
    while (i < n && isJsonSpace(p[i])) ++i;
    name.clear();
    if (i >= n || p[i] != '"') return text_event::other;
    if (!unescapeString(p, n, i, name, error)) return text_event::malformed;
    while (i < n && isJsonSpace(p[i])) ++i;
    if (i >= n || p[i] != ',') return text_event::other;
    ++i;
    while (i < n && isJsonSpace(p[i])) ++i;
    if (i >= n || p[i] != '"') return text_event::other;  // the argument is not a text
    text.clear();
    if (!unescapeString(p, n, i, text, error)) return text_event::malformed;
    while (i < n && isJsonSpace(p[i])) ++i;
    if (i >= n || p[i] != ']') return text_event::other;  // more arguments: the general way
    ++i;
    while (i < n && isJsonSpace(p[i])) ++i;
    if (i != n) {
        setError(error, "invalid JSON: something follows the event");
        return text_event::malformed;
    }
    nsp = std::move(header.nsp);
    return text_event::ok;
}

message::ptr parse_json(const char* data, size_t size, std::string* error) {
    rapidjson::MemoryStream stream(data, size);
    TreeBuilder builder;
    rapidjson::Reader reader;
    // Iterative parsing keeps the parser itself off the stack whatever the nesting.
    // Numbers come as text so that they are read correctly rounded (see NumberText).
    const rapidjson::ParseResult r =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                     rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    if (!r) {
        setError(error, describe(builder.error(), r.Code()));
        return message::ptr();
    }
    return builder.take();
}

bool write_json(const message::ptr& value, std::string& out) {
    StringOut os(out);
    JsonWriter w(os);
    return writeValue(w, value.get(), 0);
}

bool decode_frame(const char* data, size_t size, frame& out, std::string* error) {
    out = frame();
    if (size == 0) {
        setError(error, "empty frame");
        return false;
    }
    const char* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0]) {
    case '0':
        out.kind = frame_kind::open;
        return decodeOpen(rest, restSize, out, error);
    case '1': out.kind = frame_kind::close; return true;
    case '2': out.kind = frame_kind::ping; out.text.assign(rest, restSize); return true;
    case '3': out.kind = frame_kind::pong; out.text.assign(rest, restSize); return true;
    case '4': return decodeSocketIo(rest, restSize, out, error);
    case '5': out.kind = frame_kind::upgrade; return true;
    case '6': out.kind = frame_kind::noop; return true;
    default:
        setError(error, "unknown Engine.IO packet type");
        return false;
    }
}

std::string encode_connect(const std::string& nsp) { return "40" + nspPrefix(nsp); }

std::string encode_disconnect(const std::string& nsp) { return "41" + nspPrefix(nsp); }

std::string encode_event(const std::string& nsp, const std::string& name, const message::list& args) {
    std::string out = "42" + nspPrefix(nsp);
    size_t reserve = out.size() + name.size() + 8;
    for (const message::ptr& a : args)
        if (a && a->get_flag() == message::flag_string) reserve += a->get_string().size() + 8;
    out.reserve(reserve);
    StringOut os(out);
    JsonWriter w(os);
    bool ok = w.StartArray() && w.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    for (const message::ptr& a : args) {
        if (!ok) break;
        ok = writeValue(w, a.get(), 1);
    }
    ok = ok && w.EndArray();
    if (!ok) return std::string();
    return out;
}

}  // namespace detail
}  // namespace sio
