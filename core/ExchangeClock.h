#pragma once
// The one clock of every time the program shows: the exchange's, Asia/Shanghai time, which is
// UTC+8 all year (no daylight saving since 1991). Order times pushed as text are already on
// it, K-line bars start on its calendar, and a trader compares the times of one order across
// windows: so no time is shown in the machine's own zone, and none of this reads TZ.
//
// Threading: pure functions; any thread.

#include <cstdint>

namespace Velmor {
namespace Util {

constexpr int64_t kExchangeUtcOffsetSeconds = 8 * 3600;

// A moment as the exchange's wall clock shows it.
struct ExchangeDateTime {
    int64_t year;
    int month, day, hour, minute, second;
};

// The exchange's wall time of `seconds` since 1970-01-01 00:00 UTC (proleptic Gregorian
// calendar, any 64-bit count that the offset does not overflow).
ExchangeDateTime exchangeDateTime(int64_t seconds);

// "%Y-%m-%d %H:%M:%S" of `seconds` on the exchange's clock into out (20 characters: 19 and
// the terminator); false, with out left alone, when the year is outside 0..9999.
bool formatExchangeDateTime(int64_t seconds, char (&out)[20]);

}  // namespace Util
}  // namespace Velmor
