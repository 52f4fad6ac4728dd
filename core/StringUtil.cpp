#include "core/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <system_error>

#include "core/ExchangeClock.h"

namespace Velmor {
namespace Util {

namespace {

// ---- UTF-8 <-> UTF-32 ----

// Decodes bytes [p, end) as strict UTF-8 into out. False on any malformed input.
bool decodeUtf8(const unsigned char* p, const unsigned char* end, std::wstring& out) {
    out.reserve(static_cast<size_t>(end - p));
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++p;
            continue;
        }
        int extra;
        uint32_t cp;
        uint32_t min;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1Fu, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0Fu, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07u, min = 0x10000;
        } else {
            return false;  // continuation byte, overlong lead (C0, C1) or past F4
        }
        if (end - p <= extra) return false;  // cut-off sequence
        for (int i = 1; i <= extra; ++i) {
            const unsigned char c = p[i];
            if ((c & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(static_cast<wchar_t>(cp));
        p += extra + 1;
    }
    return true;
}

void encodeUtf8(const wchar_t* p, const wchar_t* end, std::string& out) {
    out.reserve(static_cast<size_t>(end - p));
    for (; p < end; ++p) {
        uint32_t cp = static_cast<uint32_t>(*p);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

std::wstring toWide(const char* text, size_t length) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!decodeUtf8(p, p + length, out)) return std::wstring();
    return out;
}

// Length up to the first NUL, as the NUL-terminated forms see the text.
size_t cutAtNul(const std::string& s) { return std::strlen(s.c_str()); }
size_t cutAtNul(const std::wstring& s) { return std::wcslen(s.c_str()); }

std::string toNarrow(const wchar_t* text, size_t length) {
    std::string out;
    encodeUtf8(text, text + length, out);
    return out;
}

// Valid UTF-8 passes unchanged (up to the first NUL); anything else gives an empty text.
std::string validated(const char* text, size_t length) {
    std::wstring scratch;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!decodeUtf8(p, p + length, scratch)) return std::string();
    return std::string(text, length);
}

std::wstring widenAscii(const char* p, size_t n) { return std::wstring(p, p + n); }

// Widens into out's own buffer: assigning a char range would build a temporary wide string.
void assignWidened(std::wstring& out, const char* p, size_t n) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(p[i]);
}

// ---- numbers ----

// Decimals beyond this are zeros for every double; it keeps the buffer bounded.
constexpr int kMaxPrecision = 1100;

// The usual texts (a few decimals) are written on the stack: a text is made for every price
// and amount of every record decoded, and a heap buffer of the worst case each time was most
// of that work.
constexpr int kStackPrecision = 40;

// The fixed-point text of a price or an amount (a few decimals, well inside 64 bits once
// scaled), from its exactly rounded scaled value. Returns nullptr for anything else, which
// the general conversion writes.
char* writeShortFixed(char* first, double value, int precision) {
    uint64_t scaled;
    if (!roundScaled(std::fabs(value), precision, scaled)) return nullptr;
    const uint64_t unit = powerOfTen(precision);
    char* p = first;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 24, scaled / unit).ptr;
    if (precision > 0) {
        *p++ = '.';
        uint64_t fraction = scaled % unit;
        for (int i = precision - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += precision;
    }
    return p;
}

// Writes the fixed-point text of value into [first, last) and returns its end; the range
// holds precision + 320 characters.
char* writeFixed(char* first, char* last, double value, int precision, bool trimZeros) {
    char* end = writeShortFixed(first, value, precision);
    if (!end) end = std::to_chars(first, last, value, std::chars_format::fixed, precision).ptr;
    if (trimZeros && std::find(first, end, '.') != end) {
        while (end > first && end[-1] == '0') --end;
        if (end > first && end[-1] == '.') --end;
    }
    return end;
}

// Calls out(text, length) with the fixed-point text of value; returns what it returns.
template <typename Out>
auto withFixed(double value, int precision, bool trimZeros, Out out) {
    if (precision < 0) precision = 6;
    if (precision > kMaxPrecision) precision = kMaxPrecision;
    // 309 integer digits at most, a sign, a point and the decimals.
    if (precision <= kStackPrecision) {
        char buf[kStackPrecision + 320];
        const char* end = writeFixed(buf, buf + sizeof buf, value, precision, trimZeros);
        return out(buf, static_cast<size_t>(end - buf));
    }
    std::string s(static_cast<size_t>(precision) + 320, '\0');
    const char* end = writeFixed(&s[0], &s[0] + s.size(), value, precision, trimZeros);
    return out(s.data(), static_cast<size_t>(end - s.data()));
}

std::string fixed(double value, int precision, bool trimZeros) {
    return withFixed(value, precision, trimZeros, [](const char* p, size_t n) { return std::string(p, n); });
}

std::wstring wideFixed(double value, int precision, bool trimZeros) {
    return withFixed(value, precision, trimZeros, widenAscii);
}

double power10(int k) {
    static const double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (k >= 0 && k <= 22) return table[k];
    return std::pow(10.0, k);
}

// An integral double as a signed 64-bit integer would hold it: a zero is +0.
double asWhole(double x) { return x == 0 ? 0.0 : x; }

// ---- floor, ceil and cut at fixed places ----

enum class Direction { Down, Up, TowardZero };

using Units = unsigned __int128;

// The exchange writes amounts and prices with at most this many places.
constexpr int kExchangePlaces = 8;

// The binary noise a figure worked out from the exchange's carries, as a part of its size: a
// sum or difference carries about a unit in the last place of its larger operand, which is a
// hundred units of the result where the other operand cancels 99% of it; a product or a
// quotient carries a few. 2^-45 is 128 units in the last place.
constexpr double kRelativeNoise = 0x1p-45;
// Figures that cancel to nothing (-0.1 - 0.2 + 0.3) leave the noise of what cancelled, which the
// result's size says nothing of: that of figures of up to about two thousand (4.5e-13).
constexpr double kAbsoluteNoise = 0x1p-41;

// Most figures fit 64 bits, where these are single instructions.
double toDouble(Units n) {
    return n <= UINT64_MAX ? static_cast<double>(static_cast<uint64_t>(n)) : static_cast<double>(n);
}

// n / d, rounded up when asked.
Units divided(Units n, uint64_t d, bool up) {
    if (n <= UINT64_MAX) {
        const uint64_t a = static_cast<uint64_t>(n);
        return a / d + (up && a % d != 0 ? 1 : 0);
    }
    return n / d + (up && n % d != 0 ? 1 : 0);
}

// A figure rounded to a whole number of 10^-k: its magnitude in those units and its sign (a
// zero has none).
struct Directed {
    Units units = 0;
    bool negative = false;
};

// The magnitude written in [first, last) (digits with at most one point), as a whole number of
// 10^-k, cut there; `cutOff` tells whether a digit other than 0 went.
Units unitsOfText(const char* first, const char* last, int k, bool& cutOff) {
    const char* point = std::find(first, last, '.');
    Units units = 0;
    for (const char* p = first; p < point; ++p) units = units * 10 + static_cast<unsigned>(*p - '0');
    const char* digits = point == last ? last : point + 1;
    const ptrdiff_t written = last - digits;
    for (ptrdiff_t i = 0; i < k; ++i) units = units * 10 + (i < written ? static_cast<unsigned>(digits[i] - '0') : 0u);
    cutOff = std::find_if(digits + std::min<ptrdiff_t>(k, written), last, [](char c) { return c != '0'; }) != last;
    return units;
}

// The figure value stands for (see directedWhole), rounded at k places (0 to 17) as asked.
// False when value is not finite, or whole and too large to count in units (from 2^70).
bool directedFigure(double value, int k, Direction direction, Directed& out) {
    if (k < 0 || k > 17 || !std::isfinite(value)) return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fractionBits = bits & ((1ull << 52) - 1);
    const uint64_t m = biased ? (fractionBits | (1ull << 52)) : fractionBits;  // value is m * 2^e
    const int e = (biased ? biased : 1) - 1075;
    // The magnitude goes up where the value goes up and is positive, or down and negative.
    const bool up = direction == Direction::Up ? !negative : (direction == Direction::Down && negative);
    Units units = 0;
    if (m == 0) {
        units = 0;
    } else if (e >= 0) {
        // Whole already; m * 10^k is below 2^110.
        if (e > 17) return false;
        units = static_cast<Units>(m) * powerOfTen(k) << e;
    } else if (const int places = std::max(k, kExchangePlaces), shift = -e;
               shift < 64 && (1ull << shift) < powerOfTen(places)) {
        // Doubles further apart than 10^-places: the shortest text decides. Below 2^52 it
        // has at most 16 whole digits and 17 in all.
        char buf[48];
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
        bool cutOff = false;
        units = unitsOfText(buf, r.ptr, k, cutOff);
        if (cutOff && up) ++units;
    } else {
        // value * 10^places is scaled / 2^shift, exactly (scaled below 2^110).
        const Units scaled = static_cast<Units>(m) * powerOfTen(places);
        Units nearest = 0;  // value rounded to nearest at `places`, when it is that figure
        bool isDecimal = true;
        if (shift < 128) {
            const Units one = static_cast<Units>(1) << shift;
            const Units below = scaled >> shift;
            const Units rest = scaled & (one - 1);
            const Units half = one >> 1;
            // Halfway between two figures it is neither.
            isDecimal = rest != half;
            if (isDecimal) {
                nearest = rest > half ? below + 1 : below;
                const double off = std::ldexp(toDouble(rest > half ? one - rest : rest), e);
                const double size = std::fabs(value) * power10(places);
                isDecimal = off <= std::max(size * kRelativeNoise, kAbsoluteNoise * power10(places));
            }
        }  // else below 2^-18 of 10^-places: the figure 0
        if (isDecimal) {
            units = divided(nearest, powerOfTen(places - k), up);
        } else {
            const Units exact = static_cast<Units>(m) * powerOfTen(k);  // value * 10^k * 2^shift
            units = exact >> shift;
            if (up && (exact & ((static_cast<Units>(1) << shift) - 1)) != 0) ++units;
        }
    }
    out.units = units;
    out.negative = negative && units != 0;
    return true;
}

// A figure of at most 8 places as a whole number of units of 10^-places, with no trailing
// zero in those places: prices and balances of few places keep their products small.
struct Decimal {
    Units units = 0;
    int places = 0;
};

// The 8-place figure a non-negative double stands for, as directedFigure reads it, rounded
// down or up where the double has digits of its own beyond those places.
bool exchangeDecimal(double value, Direction direction, Decimal& out) {
    Directed d;
    if (!directedFigure(value, kExchangePlaces, direction, d) || d.negative) return false;
    out.units = d.units;
    out.places = kExchangePlaces;
    while (out.places > 0 && out.units % 10 == 0) {
        out.units /= 10;
        --out.places;
    }
    return true;
}

// product = a * b, when it fits 128 bits.
bool timesFits(Units a, Units b, Units& product) {
    if (a != 0 && b > ~static_cast<Units>(0) / a) return false;
    product = a * b;
    return true;
}

// Writes the whole number n; answers the end.
char* writeWhole(char* p, Units n) {
    if (n <= UINT64_MAX) return std::to_chars(p, p + 20, static_cast<uint64_t>(n)).ptr;
    // Below 2^127: the part above 19 digits fits 64 bits.
    const uint64_t tenTo19 = powerOfTen(19);
    p = std::to_chars(p, p + 20, static_cast<uint64_t>(n / tenTo19)).ptr;
    uint64_t low = static_cast<uint64_t>(n % tenTo19);
    for (int i = 18; i >= 0; --i, low /= 10) p[i] = static_cast<char>('0' + low % 10);
    return p + 19;
}

// The text of the figure with exactly k places (trailing zeros and a bare point go with
// trimZeros), written into [first, first + 64); answers the end.
char* writeDirected(char* first, const Directed& d, int k, bool trimZeros) {
    char* p = first;
    if (d.negative) *p++ = '-';
    const uint64_t unit = powerOfTen(k);
    const Units whole = divided(d.units, unit, false);
    p = writeWhole(p, whole);
    if (k > 0) {
        *p++ = '.';
        uint64_t fraction = static_cast<uint64_t>(d.units - whole * unit);
        for (int i = k - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
        p += k;
        if (trimZeros) {
            while (p[-1] == '0') --p;
            if (p[-1] == '.') --p;
        }
    }
    return p;
}

// The double nearest the figure of d at k places; `fallback` when its text cannot be read.
double nearestDouble(const Directed& d, int k, double fallback) {
    // Both exact below 2^53, so the quotient is the double nearest the figure.
    if (d.units <= (static_cast<Units>(1) << 53)) {
        const double n = static_cast<double>(d.units) / power10(k);
        return d.negative ? -n : n;
    }
    char buf[64];
    double out = fallback;
    std::from_chars(buf, writeDirected(buf, d, k, false), out);
    return out;
}

std::wstring directedText(const Directed& d, int k, bool trimZeros) {
    char buf[64];
    return widenAscii(buf, static_cast<size_t>(writeDirected(buf, d, k, trimZeros) - buf));
}

std::wstring rounded(double value, int k, bool up) {
    Directed d;
    if (directedFigure(value, k, up ? Direction::Up : Direction::Down, d)) return directedText(d, k, false);
    // Not finite, or whole at any places.
    return wideFixed(value, k, false);
}

// Cut as directedFigure has it: a number read from text keeps its digits (a typed 635397645.06
// is held as 635397645.0599999…, and 0.29 as 0.28999…, which a cut of the binary value would
// give as .05 and 0.28), a worked-out figure is the decimal it is (0.3 - 0.1 is
// 0.19999999999999998 and reads 0.2000), and nothing reads above a value under it.
std::wstring truncated(double value, int decimals, bool trimZeros) {
    if (!std::isfinite(value)) return wideFixed(value, decimals, trimZeros);
    Directed d;
    if (directedFigure(value, decimals, Direction::TowardZero, d)) return directedText(d, decimals, trimZeros);
    // Places out of range, or a magnitude too large to count: cut the shortest text. 309
    // integer digits at most, or a subnormal's 340 places, a sign and a point.
    char buf[400];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return wideFixed(std::trunc(value), decimals, trimZeros);
    const char* end = r.ptr;
    const char* point = std::find(static_cast<const char*>(buf), end, '.');
    if (point != end) end = decimals > 0 ? std::min(end, point + 1 + decimals) : point;
    double cut = 0;
    std::from_chars(buf, end, cut);
    return wideFixed(asWhole(cut), decimals, trimZeros);
}

template <typename S>
S replaceAllImpl(const S& text, const S& from, const S& to) {
    if (from.empty()) return text;
    S s = text;
    if (to.find(from) != S::npos) {
        // Restarting would never end: replace each occurrence of the original text once.
        size_t pos = s.find(from);
        while (pos != S::npos) {
            s.replace(pos, from.size(), to);
            pos = s.find(from, pos + to.size());
        }
        return s;
    }
    size_t pos = s.find(from);
    while (pos != S::npos) {
        s.replace(pos, from.size(), to);
        // Nothing before pos matched, so the next occurrence can start at most
        // from.size() - 1 characters before the replacement.
        const size_t back = from.size() - 1;
        pos = s.find(from, pos > back ? pos - back : 0);
    }
    return s;
}

}  // namespace

// ---- encodings ----

std::wstring ansiToWide(const char* text) { return utf8ToWide(text); }
std::wstring ansiToWide(const std::string& text) { return utf8ToWide(text); }

std::string wideToAnsi(const wchar_t* text) {
    if (text == nullptr) return std::string();
    return toNarrow(text, std::wcslen(text));
}
std::string wideToAnsi(const std::wstring& text) { return toNarrow(text.c_str(), cutAtNul(text)); }

std::wstring utf8ToWide(const char* text) {
    if (text == nullptr) return std::wstring();
    return toWide(text, std::strlen(text));
}
std::wstring utf8ToWide(const std::string& text) { return toWide(text.c_str(), cutAtNul(text)); }

std::string ansiToUtf8(const char* text) {
    if (text == nullptr) return std::string();
    return validated(text, std::strlen(text));
}
std::string ansiToUtf8(const std::string& text) { return validated(text.c_str(), cutAtNul(text)); }

std::string utf8ToAnsi(const char* text) { return ansiToUtf8(text); }
std::string utf8ToAnsi(const std::string& text) { return ansiToUtf8(text); }

// ---- integers ----

std::string intToString(int32_t value) { return int64ToString(value); }
std::wstring intToWString(int32_t value) { return int64ToWString(value); }

std::string int64ToString(int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::wstring int64ToWString(int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return widenAscii(buf, static_cast<size_t>(r.ptr - buf));
}

void assignInt64ToWString(std::wstring& out, int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    assignWidened(out, buf, static_cast<size_t>(r.ptr - buf));
}

// ---- fixed-point texts ----

std::string doubleToString(double value, int precision, bool trimZeros) {
    return fixed(value, precision, trimZeros);
}

std::wstring doubleToWString(double value, int precision, bool trimZeros) {
    return wideFixed(value, precision, trimZeros);
}

uint64_t powerOfTen(int n) {
    static constexpr uint64_t kPowers[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
    return n >= 0 && n <= 19 ? kPowers[n] : 0;
}

// The double is m * 2^e, so value * 10^decimals is m * 10^decimals * 2^e, which a 128-bit
// integer holds whole (m below 2^53, 10^17 below 2^57); the bits shifted out decide the
// rounding.
bool roundScaled(double value, int decimals, uint64_t& out) {
    if (decimals < 0 || decimals > 17) return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits >> 63) return false;  // negative, or -0
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0x7ff) return false;  // not finite
    // Subnormals have no hidden bit.
    const uint64_t fractionBits = bits & ((1ull << 52) - 1);
    const uint64_t m = biased ? (fractionBits | (1ull << 52)) : fractionBits;
    const int e = (biased ? biased : 1) - 1075;
    if (e > 10) return false;  // 2^63 and above
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * powerOfTen(decimals);
    unsigned __int128 q;
    if (m == 0) {
        q = 0;
    } else if (e >= 0) {
        q = scaled << e;
    } else if (-e >= 120) {
        q = 0;  // below 2^-67 * 10^17: rounds to zero
    } else {
        const int shift = -e;
        q = scaled >> shift;
        const unsigned __int128 rest = scaled - (q << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1))) ++q;
    }
    if (q > static_cast<unsigned __int128>(UINT64_MAX)) return false;
    out = static_cast<uint64_t>(q);
    return true;
}

void assignDoubleToWString(std::wstring& out, double value, int precision, bool trimZeros) {
    withFixed(value, precision, trimZeros, [&out](const char* p, size_t n) { assignWidened(out, p, n); });
}

std::wstring doubleToWStringTruncated(double value, int decimals, bool trimZeros) {
    return truncated(value, decimals, trimZeros);
}

double directedWhole(double value, int decimals, bool up) {
    Directed d;
    if (directedFigure(value, decimals, up ? Direction::Up : Direction::Down, d)) {
        const double n = static_cast<double>(d.units);
        return d.negative ? -n : n;
    }
    // Not finite, or whole at any places.
    const double scaled = value * power10(decimals);
    if (!std::isfinite(scaled)) return scaled;
    return up ? std::ceil(scaled) : std::floor(scaled);
}

double floorToDecimals(double value, int decimals) {
    Directed d;
    if (!directedFigure(value, decimals, Direction::Down, d)) return value;
    return nearestDouble(d, decimals, value);
}

double floorMulDiv(double a, double b, double c, int decimals) {
    Decimal x, y, z;
    if (decimals >= 0 && decimals <= kExchangePlaces && a >= 0 && b >= 0 && c > 0 &&
        exchangeDecimal(a, Direction::Down, x) && exchangeDecimal(b, Direction::Down, y) &&
        exchangeDecimal(c, Direction::Up, z) && z.units != 0) {
        // a * b / c * 10^decimals = x * y * 10^(decimals + z.places - x.places - y.places) / z.
        // The shift lies within -16 to 16.
        Units numerator = 0, denominator = z.units;
        const int shift = decimals + z.places - x.places - y.places;
        Directed d;
        if (timesFits(x.units, y.units, numerator) &&
            (shift >= 0 ? timesFits(numerator, powerOfTen(shift), numerator)
                        : timesFits(denominator, powerOfTen(-shift), denominator)) &&
            (d.units = numerator / denominator) < (static_cast<Units>(1) << 120))
            return nearestDouble(d, decimals, 0);
    }
    // Negative, not finite or beyond 128 bits: the double worked out, floored by the one rule.
    return floorToDecimals(a * b / c, decimals);
}

std::wstring floorToWString4(double value) { return rounded(value, 4, false); }
std::wstring floorToWString3(double value) { return rounded(value, 3, false); }
std::wstring floorToWString2(double value) { return rounded(value, 2, false); }
std::wstring ceilToWString4(double value) { return rounded(value, 4, true); }
std::wstring ceilToWString3(double value) { return rounded(value, 3, true); }
std::wstring ceilToWString2(double value) { return rounded(value, 2, true); }
std::wstring ceilToWString1(double value) { return rounded(value, 1, true); }

// ---- texts ----

bool isWideBlank(wchar_t c) {
    switch (c) {
        case L' ': case L'\t': case L'\n': case L'\v': case L'\f': case L'\r':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200B;
    }
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    return replaceAllImpl(text, from, to);
}

std::wstring replaceAll(const std::wstring& text, const std::wstring& from,
                        const std::wstring& to) {
    if (from == to) return text;
    return replaceAllImpl(text, from, to);
}

std::vector<std::string> splitByDelimiter(const std::string& text, const std::string& delimiters,
                                          bool skipEmpty, const std::string& emptyValue) {
    std::vector<std::string> pieces;
    if (text.empty() || delimiters.empty()) return pieces;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find_first_of(delimiters, pos);
        if (at == std::string::npos) break;
        if (at == pos) {
            if (!skipEmpty) pieces.push_back(emptyValue);
        } else {
            pieces.push_back(text.substr(pos, at - pos));
        }
        pos = at + 1;
    }
    if (pos < text.size())
        pieces.push_back(text.substr(pos));
    else if (!skipEmpty)
        pieces.push_back(emptyValue);
    return pieces;
}

void splitInto(const std::string& text, char separator, std::vector<std::string>& pieces) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = text.find(separator, pos);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(pos));
            return;
        }
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + 1;
    }
}

void secureErase(std::string& text) {
    volatile char* p = text.empty() ? nullptr : &text[0];
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
    text.shrink_to_fit();
}

std::string urlEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

std::string formatLocalTime(int64_t seconds) {
    char text[20];
    if (!formatExchangeDateTime(seconds, text)) return std::string();
    return std::string(text, 19);
}

}  // namespace Util
}  // namespace Velmor
