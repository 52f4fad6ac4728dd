/*
 * Shared text helpers for lending records: numbers without trailing zeros, times and dates from
 * seconds, and ids read from JSON. The time helpers give an empty text when the input or the
 * formatted time is too short, while the id readers leave their output untouched when there is
 * nothing usable.
 */
#include "spot/LendingTexts.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "core/StringUtil.h"
#include "rest/LocalTimeText.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace NData {

std::wstring trimmedText(double value, int places) {
    // What Util::doubleToWString(value, places, true) writes, made on the stack: records
    // carry a dozen of these each, and a page of them is decoded at once.
    if (places < 0 || places > 20) return Util::doubleToWString(value, places, true);
    // The largest double has 309 digits before the point; with a sign, the point and 20 decimals
    // that makes 331 characters, which fits.
    char buf[360];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    if (r.ec != std::errc()) return Util::doubleToWString(value, places, true);
    const char* end = r.ptr;
    // Zeros are cut only behind a point: 12.50 becomes "12.5" and 3.00 becomes "3", but 100 with
    // no decimals must stay "100".
    if (std::memchr(buf, '.', static_cast<size_t>(end - buf)) != nullptr) {
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    // The cast gives both iterators the same type, which the range constructor needs; it widens
    // each character.
    return std::wstring(static_cast<const char*>(buf), end);
}

// Reads just the first ten digits, so "1700000000123" gives 1700000000. On failure seconds is not
// written.
bool dateSeconds(const std::string& text, int64_t& seconds) {
    if (text.size() < 10) return false;
    int64_t v = 0;
    for (size_t i = 0; i < 10; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    seconds = v;
    return true;
}

std::wstring shortTimeText(const std::string& text) {
    int64_t seconds = 0;
    if (!dateSeconds(text, seconds)) return std::wstring();
    std::wstring local = API::localTimeText(seconds);
    if (local.size() <= 5) return std::wstring();
    local.erase(0, 5);
    return local;
}

std::wstring fullTimeText(int64_t seconds) { return API::localTimeText(seconds); }

std::wstring dateText(int64_t seconds) {
    const std::wstring full = API::localTimeText(seconds);
    return full.size() >= 10 ? full.substr(0, 10) : std::wstring();
}

void idValue(const rapidjson::Value& v, std::string& out) {
    if (v.IsInt64()) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.GetInt64());
        out.assign(buf, r.ptr);
    } else if (v.IsUint64()) {
        // Reached only by values above the int64 maximum, since smaller ones took the branch
        // before.
        out = std::to_string(v.GetUint64());
    } else if (v.IsString()) {
        out.assign(v.GetString(), v.GetStringLength());
    }
}

void readIdText(const rapidjson::Value& object, const char* name, std::string& out) {
    if (const rapidjson::Value* v = API::Json::find(object, name)) idValue(*v, out);
}

}  // namespace NData
}  // namespace Velmor
