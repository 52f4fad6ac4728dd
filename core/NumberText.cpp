/*
 * Reads numbers with std::from_chars, which ignores the locale, after skipping the blanks and plus
 * sign it does not take. Two helpers do the reading and report where the number ended; the
 * whole-text readers compare that with the end of the text, and the Or0 readers turn failures into
 * plain values. A failed read leaves the caller's variable alone, except that leadingDouble stores
 * an infinity or zero when out of range.
 */
#include "core/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace Velmor {
namespace Util {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text after its leading blanks and an optional "+" (from_chars takes "-" only).
std::string_view afterBlanksAndPlus(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    text.remove_prefix(i);
    // "+-5" is no number, as for strtol: only one sign.
    if (!text.empty() && text[0] == '+' && !(text.size() > 1 && text[1] == '-')) text.remove_prefix(1);
    return text;
}

// Whether a decimal number (no sign) that does not fit a double is below its range rather
// than above: the power of ten of its first significant digit, with its exponent, is negative.
bool isTiny(std::string_view t) {
    size_t i = 0;
    // Digits before the point count up from the first nonzero one; zeros right after the point
    // count down. "0.001" and "1e-3" both end at -2.
    long long magnitude = 0;
    bool significant = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        if (significant || t[i] != '0') {
            significant = true;
            ++magnitude;
        }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (significant) continue;
            if (t[i] == '0') --magnitude;
            else significant = true;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        long long exponent = 0;
        // Stops growing once it reaches 1000000000, so a very long exponent cannot overflow, while
        // its digits are still consumed.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            if (exponent < 1000000000) exponent = exponent * 10 + (t[i] - '0');
        magnitude += negativeExponent ? -exponent : exponent;
    }
    return magnitude <= 0;
}

template <typename Int>
NumberRead leadingInt(std::string_view text, Int& out, const char** end = nullptr) {
    const std::string_view t = afterBlanksAndPlus(text);
    Int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Points into the caller's text, as t is only a view of it, so callers may compare it with the
    // end of text.
    if (end) *end = r.ptr;
    if (r.ec == std::errc::invalid_argument) return NumberRead::NoNumber;
    if (r.ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    out = v;
    return NumberRead::Ok;
}

NumberRead leadingDoubleAt(std::string_view text, double& out, const char** end) {
    const std::string_view t = afterBlanksAndPlus(text);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (end) *end = r.ptr;
    if (r.ec == std::errc::invalid_argument) return NumberRead::NoNumber;
    if (r.ec == std::errc::result_out_of_range) {
        // What strtod gives: the overflow as an infinity of its sign, an underflow as 0.
        const bool negative = !t.empty() && t[0] == '-';
        // from_chars gives the same error for too large and too small and leaves v unset, so the
        // text itself decides: "1e400" has magnitude 401 and becomes infinity, "-1e-400" has -399
        // and becomes -0.0.
        out = isTiny(t.substr(negative ? 1 : 0)) ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
        return NumberRead::OutOfRange;
    }
    out = v;
    return NumberRead::Ok;
}

}  // namespace

NumberRead leadingInt32(std::string_view text, int32_t& out) { return leadingInt(text, out); }

NumberRead leadingInt32(const std::wstring& text, int32_t& out) {
    std::string narrow;
    narrow.reserve(text.size());
    // A plain narrowing cast could turn a foreign character into a digit (U+0131 would become
    // '1'); '?' ends the number instead.
    for (wchar_t c : text) narrow.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return leadingInt32(narrow, out);
}

NumberRead leadingInt64(std::string_view text, int64_t& out) { return leadingInt(text, out); }

NumberRead leadingDouble(std::string_view text, double& out) { return leadingDoubleAt(text, out, nullptr); }

bool wholeInt64(std::string_view text, int64_t& out) {
    const char* end = nullptr;
    int64_t v = 0;
    // Even a trailing blank fails: "12 " is refused. out is written only after both checks pass.
    if (leadingInt(text, v, &end) != NumberRead::Ok || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool wholeDouble(std::string_view text, double& out) {
    const char* end = nullptr;
    double v = 0;
    if (leadingDoubleAt(text, v, &end) != NumberRead::Ok || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

int32_t leadingInt32Or0(std::string_view text) {
    // Read as 64 bits so that 3000000000 arrives intact and is clamped to INT32_MAX.
    int64_t wide = 0;
    switch (leadingInt64(text, wide)) {
        case NumberRead::Ok:
            if (wide > INT32_MAX) return INT32_MAX;
            if (wide < INT32_MIN) return INT32_MIN;
            return static_cast<int32_t>(wide);
        case NumberRead::OutOfRange: {
            // Past 64 bits no value is available, so the sign alone picks the limit.
            const std::string_view t = afterBlanksAndPlus(text);
            return !t.empty() && t[0] == '-' ? INT32_MIN : INT32_MAX;
        }
        case NumberRead::NoNumber:
            break;
    }
    return 0;
}

double leadingDoubleOr0(std::string_view text) {
    double v = 0;
    // Out-of-range text gives 0 through the first test; the second catches a spelled-out "inf" or
    // "nan", which reads as Ok.
    if (leadingDouble(text, v) != NumberRead::Ok || !std::isfinite(v)) return 0;
    return v;
}

}  // namespace Util
}  // namespace Velmor
