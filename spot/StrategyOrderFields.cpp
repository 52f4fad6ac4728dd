/*
 * Shared helpers of the strategy orders: the readers take members out of a JSON reply element, and
 * the rest turn stored values into display texts. The readers for ids and integers leave the
 * target as it was when the member can't be read, which is how a record keeps its defaults. None
 * of the helpers keeps state between calls.
 */
#include "spot/StrategyOrderFields.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/StringUtil.h"
#include "rest/LocalTimeText.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace NData {
namespace StrategyFields {

void readIdText(const rapidjson::Value& object, const char* name, std::string& out) {
    int64_t v;
    if (!API::Json::readInt64(object, name, v)) return;
    // The longest 64-bit value, with its sign, takes 20 characters. to_chars writes no terminator,
    // so the end comes from r.ptr.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, r.ptr);
}

void readInt(const rapidjson::Value& object, const char* name, int& out) {
    int32_t v;
    if (API::Json::readInt(object, name, v)) out = v;
}

void readDouble(const rapidjson::Value& object, const char* name, double& out) {
    API::Json::readDouble(object, name, out);
}

namespace {
// Only the first ten characters count, and each must be a digit: "1400000000123" gives 1400000000,
// the milliseconds being ignored. A shorter text or a leading minus is refused.
bool createdSeconds(const std::string& createdDate, int64_t& seconds) {
    if (createdDate.size() < 10) return false;
    seconds = 0;
    for (size_t i = 0; i < 10; ++i) {
        const char c = createdDate[i];
        if (c < '0' || c > '9') return false;
        seconds = seconds * 10 + (c - '0');
    }
    return true;
}
}  // namespace

bool createdTimeReadable(const std::string& createdDate) {
    int64_t seconds = 0;
    return createdSeconds(createdDate, seconds);
}

bool createdTimeText(const std::string& createdDate, std::wstring& out) {
    int64_t seconds = 0;
    if (!createdSeconds(createdDate, seconds)) return false;
    std::wstring text = API::localTimeText(seconds);
    // An empty result counts as a failure and leaves out untouched, so a text can still be missing
    // for a date that createdTimeReadable accepts.
    if (text.empty()) return false;
    out = std::move(text);
    return true;
}

namespace {
std::wstring fixedTrimmed(double value, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and the 4 or 6
    // decimals the orders ask for, it still fits.
    char buf[340];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    size_t n = static_cast<size_t>(r.ptr - buf);
    // Zeros are trimmed only behind a decimal point: "1.500000" becomes "1.5" and "2.000000"
    // becomes "2", but a "100" printed without decimals must keep its zeros.
    if (std::memchr(buf, '.', n)) {
        while (n > 0 && buf[n - 1] == '0') --n;
        if (n > 0 && buf[n - 1] == '.') --n;
    }
    if (n == 2 && buf[0] == '-' && buf[1] == '0') return L"0";  // -0.00001 cut or rounded away
    return std::wstring(buf, buf + n);
}
}  // namespace

std::wstring rounded(double value, int decimals) {
    if (!std::isfinite(value)) return Util::doubleToWString(value, decimals, true);
    return fixedTrimmed(value, decimals);
}

std::wstring cut(double value, int decimals) {
    // The program's one cut: binary noise does not cut a digit away, a value distinctly below
    // the next place never reads as it.
    std::wstring text = Util::doubleToWStringTruncated(value, decimals, true);
    if (text == L"-0") text = L"0";
    return text;
}

std::wstring wideAscii(const std::string& text) {
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative
    // and pass as ASCII. One such byte sends the whole text through the conversion.
    for (unsigned char c : text)
        if (c >= 0x80) return Util::ansiToWide(text);
    return std::wstring(text.begin(), text.end());
}

std::wstring sideText(bool buy) { return buy ? L"买入" : L"卖出"; }

}  // namespace StrategyFields
}  // namespace NData
}  // namespace Velmor
