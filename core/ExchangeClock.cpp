/*
 * Turns a count of seconds into a calendar date and time with integer arithmetic alone, then lays
 * the fields out as fixed-width digits. Formatting goes through the conversion, and nothing is
 * kept between calls.
 */
#include "core/ExchangeClock.h"

#include <limits>

namespace Velmor {
namespace Util {

namespace {

// Rounds down where / truncates toward zero: -1 by 146097 gives -1, not 0, so the day within an
// era stays non-negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Needs v in 0..99; anything else yields characters that are not digits.
void put2(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

ExchangeDateTime exchangeDateTime(int64_t seconds) {
    // Clamped so that the shift below cannot overflow; such counts are no real time anyway.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() - kExchangeUtcOffsetSeconds;
    const int64_t local = (seconds > kMax ? kMax : seconds) + kExchangeUtcOffsetSeconds;
    int64_t days = local / 86400;
    int64_t secs = local % 86400;
    // Before local 1970 the remainder can be negative: local -1 becomes day -1, second 86399,
    // which is 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian), in 400-year eras from 0000-03-01.
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so a leap day falls last: doy 306 gives mp 10, day 1, month 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year, hence the 1 added.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return ExchangeDateTime{year, month, day, static_cast<int>(secs / 3600), static_cast<int>(secs % 3600 / 60),
                            static_cast<int>(secs % 60)};
}

bool formatExchangeDateTime(int64_t seconds, char (&out)[20]) {
    const ExchangeDateTime t = exchangeDateTime(seconds);
    if (t.year < 0 || t.year > 9999) return false;
    put2(&out[0], static_cast<int>(t.year / 100));
    put2(&out[2], static_cast<int>(t.year % 100));
    out[4] = '-';
    put2(&out[5], t.month);
    out[7] = '-';
    put2(&out[8], t.day);
    out[10] = ' ';
    put2(&out[11], t.hour);
    out[13] = ':';
    put2(&out[14], t.minute);
    out[16] = ':';
    put2(&out[17], t.second);
    out[19] = 0;
    return true;
}

}  // namespace Util
}  // namespace Velmor
