#include "platform/sio/sio_message.h"

#include <cmath>

namespace sio {

namespace {
// Shared empty containers for the neutral answers of the base readers. The mutable ones are
// handed out only by nodes that are not containers; writing into them is a caller's bug, so
// each call hands out a cleared one rather than letting state leak between callers.
const std::string kEmptyString;
const std::vector<message::ptr> kEmptyVector;
const std::map<std::string, message::ptr> kEmptyMap;
thread_local std::vector<message::ptr> scratchVector;
thread_local std::map<std::string, message::ptr> scratchMap;
}  // namespace

const std::string& message::get_string() const { return kEmptyString; }
const std::vector<message::ptr>& message::get_vector() const { return kEmptyVector; }
const std::map<std::string, message::ptr>& message::get_map() const { return kEmptyMap; }

std::vector<message::ptr>& message::get_vector() {
    scratchVector.clear();
    return scratchVector;
}

std::map<std::string, message::ptr>& message::get_map() {
    scratchMap.clear();
    return scratchMap;
}

int64_t double_message::get_int() const {
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no int64 value.
    if (!(value_ > -9223372036854775808.0 && value_ < 9223372036854775808.0)) return 0;
    return static_cast<int64_t>(value_);
}

message::list::list(const std::string& text) { values_.push_back(string_message::create(text)); }
message::list::list(std::string&& text) { values_.push_back(string_message::create(std::move(text))); }
message::list::list(const char* text) {
    values_.push_back(string_message::create(std::string(text ? text : "")));
}

}  // namespace sio
