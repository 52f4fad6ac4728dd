#include "platform/sio/sio_packet.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

namespace sio {
namespace detail {

namespace {

void setError(std::string* error, const char* what) {
    if (error) *error = what;
}

// Builds the message tree straight from the SAX stream: one pass, no intermediate DOM.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    bool Null() { return add(null_message::create()); }
    bool Bool(bool b) { return add(bool_message::create(b)); }
    bool Int(int i) { return add(int_message::create(i)); }
    bool Uint(unsigned u) { return add(int_message::create(u)); }
    bool Int64(int64_t i) { return add(int_message::create(i)); }
    bool Uint64(uint64_t u) {
        // Beyond int64 the value can only be kept approximately, as JavaScript keeps it.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return add(double_message::create(static_cast<double>(u)));
        return add(int_message::create(static_cast<int64_t>(u)));
    }
    bool Double(double d) { return add(double_message::create(d)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return add(string_message::create(std::string(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        keys_.back().assign(s, n);
        return true;
    }
    bool StartObject() { return open(object_message::create()); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(array_message::create()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool tooDeep() const { return tooDeep_; }
    message::ptr take() { return std::move(root_); }

private:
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
        if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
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
    bool tooDeep_ = false;
};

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

bool decodeSocketIo(const char* p, size_t n, frame& out, std::string* error) {
    if (n == 0) {
        setError(error, "empty socket.io packet");
        return false;
    }
    static const frame_kind kinds[] = {frame_kind::connect, frame_kind::disconnect, frame_kind::event,
                                       frame_kind::ack, frame_kind::connect_error,
                                       frame_kind::binary_event, frame_kind::binary_ack};
    if (p[0] < '0' || p[0] > '6') {
        setError(error, "unknown socket.io packet type");
        return false;
    }
    out.kind = kinds[p[0] - '0'];
    size_t i = 1;

    if (out.kind == frame_kind::binary_event || out.kind == frame_kind::binary_ack) {
        // Attachment count then '-'. Binary attachments are not carried by this client; the
        // packet is reported so the caller can skip it.
        size_t start = i;
        while (i < n && isDigit(p[i])) ++i;
        if (i == start || i >= n || p[i] != '-') {
            setError(error, "malformed binary packet header");
            return false;
        }
        ++i;
    }

    if (i < n && p[i] == '/') {
        size_t start = i;
        while (i < n && p[i] != ',') ++i;
        out.nsp.assign(p + start, i - start);
        if (i < n) ++i;  // the ','
    } else {
        out.nsp = "/";
    }

    if (i < n && isDigit(p[i])) {
        size_t start = i;
        while (i < n && isDigit(p[i])) ++i;
        if (i - start > 15) {
            setError(error, "acknowledgement id too long");
            return false;
        }
        out.id = std::stoll(std::string(p + start, i - start));
    }

    message::ptr payload;
    if (i < n) {
        payload = parse_json(p + i, n - i, error);
        if (!payload) return false;
    }

    switch (out.kind) {
    case frame_kind::connect:
        if (payload && payload->get_flag() != message::flag_object) {
            setError(error, "connect payload is not an object");
            return false;
        }
        out.data = std::move(payload);
        return true;
    case frame_kind::disconnect:
        if (payload) {
            setError(error, "disconnect packet carries a payload");
            return false;
        }
        return true;
    case frame_kind::connect_error:
        if (!payload || (payload->get_flag() != message::flag_object &&
                         payload->get_flag() != message::flag_string)) {
            setError(error, "connect error payload is neither text nor object");
            return false;
        }
        out.data = std::move(payload);
        return true;
    case frame_kind::event:
    case frame_kind::binary_event: {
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
    case frame_kind::ack:
    case frame_kind::binary_ack:
        if (!payload || payload->get_flag() != message::flag_array || out.id < 0) {
            setError(error, "malformed acknowledgement");
            return false;
        }
        out.args = message::list(std::move(payload->get_vector()));
        return true;
    default:
        return false;
    }
}

std::string nspPrefix(const std::string& nsp) {
    if (nsp.empty() || nsp == "/") return std::string();
    std::string s = nsp[0] == '/' ? nsp : "/" + nsp;
    s += ',';
    return s;
}

}  // namespace

message::ptr parse_json(const char* data, size_t size, std::string* error) {
    rapidjson::MemoryStream stream(data, size);
    TreeBuilder builder;
    rapidjson::Reader reader;
    // Iterative parsing keeps the parser itself off the stack whatever the nesting.
    const rapidjson::ParseResult r =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream, builder);
    if (!r) {
        setError(error, builder.tooDeep() ? "JSON nested too deeply" : "invalid JSON");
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
