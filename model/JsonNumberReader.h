#pragma once
// A JSON number read to the same double that the program's JSON parser (RapidJSON with its
// default flags, read back with GetDouble) gives for it, for the forms pushes carry: up to
// 18 integer digits, a fraction whose digits fit 2^53 together with them, and an exponent
// that keeps the power of ten within the parser's table. The arithmetic is the parser's own,
// step by step (the significand as an integer, one multiplication or division by a power of
// ten from the same table), so the bits are the same; any other form is declined, for the
// caller to leave to the parser.

#include <cstdint>

#include <rapidjson/internal/pow10.h>

namespace Velmor {
namespace NData {

class JsonNumberReader {
public:
    // Reads the number that starts at p. Answers the first character after it and sets out,
    // or answers nullptr (out unchanged) for a form it does not read: not a number, one the
    // parser would refuse, or one beyond the forms above. p must be NUL-terminated text.
    static const char* read(const char* p, double& out);
};

// Inline: it runs for every cell of every depth row.
namespace json_number_detail {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The parser keeps taking fraction digits into its integer significand while it is at most
// this (2^53 - 1); beyond it, it goes on in floating point, which is left to it.
constexpr uint64_t kExactSignificand = (uint64_t(1) << 53) - 1;
}  // namespace json_number_detail

inline const char* JsonNumberReader::read(const char* p, double& out) {
    const bool minus = *p == '-';
    if (minus) ++p;
    uint64_t significand = 0;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        int digits = 0;
        while (json_number_detail::isDigit(*p)) {
            if (++digits > 18) return nullptr;  // may leave 64-bit integers
            significand = significand * 10 + static_cast<unsigned>(*p++ - '0');
        }
    } else {
        return nullptr;
    }

    const bool fraction = *p == '.';
    int expFrac = 0;
    if (fraction) {
        ++p;
        if (!json_number_detail::isDigit(*p)) return nullptr;  // the parser refuses "1." (and "1.e5")
        while (json_number_detail::isDigit(*p)) {
            if (significand > json_number_detail::kExactSignificand) return nullptr;
            significand = significand * 10 + static_cast<unsigned>(*p++ - '0');
            --expFrac;
        }
    }

    int exp = 0;
    const bool exponent = *p == 'e' || *p == 'E';
    if (exponent) {
        ++p;
        bool expMinus = false;
        if (*p == '+') {
            ++p;
        } else if (*p == '-') {
            expMinus = true;
            ++p;
        }
        if (!json_number_detail::isDigit(*p)) return nullptr;
        while (json_number_detail::isDigit(*p)) {
            exp = exp * 10 + (*p++ - '0');
            if (exp > 10000) return nullptr;  // out of the table either way: the parser decides
        }
        if (!expMinus && exp > 308 - expFrac) return nullptr;  // the parser's "number too big"
        if (expMinus) exp = -exp;
    }

    // Below 2^63 (18 digits at most): converted as a signed value, which is the same
    // number and a single instruction.
    const double d = static_cast<double>(static_cast<int64_t>(significand));
    if (!fraction && !exponent) {
        // An integer: the parser keeps it as one, and "-0" is the integer 0.
        out = minus && significand != 0 ? -d : d;
        return p;
    }
    const int power = exp + expFrac;
    if (power < -308) return nullptr;  // the parser divides in two steps there
    const double v = power >= 0 ? d * rapidjson::internal::Pow10(power) : d / rapidjson::internal::Pow10(-power);
    out = minus ? -v : v;
    return p;
}

}  // namespace NData
}  // namespace Velmor
