#include "model/JsonNumberReader.h"

#include <cstdint>

#include <rapidjson/internal/pow10.h>

namespace Velmor {
namespace NData {

namespace {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The parser keeps taking fraction digits into its integer significand while it is at most
// this (2^53 - 1); beyond it, it goes on in floating point, which is left to it.
constexpr uint64_t kExactSignificand = (uint64_t(1) << 53) - 1;
}  // namespace

const char* JsonNumberReader::read(const char* p, double& out) {
    const bool minus = *p == '-';
    if (minus) ++p;
    uint64_t significand = 0;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        int digits = 0;
        while (isDigit(*p)) {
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
        if (!isDigit(*p)) return nullptr;  // the parser refuses "1." (and "1.e5")
        while (isDigit(*p)) {
            if (significand > kExactSignificand) return nullptr;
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
        if (!isDigit(*p)) return nullptr;
        while (isDigit(*p)) {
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
