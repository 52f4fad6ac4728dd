#pragma once
// The thirteen K-line periods, from 1 minute to 1 week, in the order in which a coin's group
// makes its series and a group load asks for them: the key suffix of each ("01m" ...
// "01w"), the type code the K-line request sends for it, and where its bars start.
//
// Bars start on the exchange's calendar, Asia/Shanghai time (UTC+8 all year, no daylight
// saving since 1991): minute and hour bars at multiples of their length counted from local
// midnight, day bars at local midnight, 3-day bars at every third local day counted from
// 1970-01-01, week bars on Monday 00:00. So a bar's start follows from any time inside it,
// and a gap in the feed never moves the bars after it.
//
// Threading: constant tables and pure functions; any thread.

#include <array>
#include <cstdint>
#include <string>

#include "core/ExchangeClock.h"

namespace Velmor {
namespace NData {

enum OHLCPeriodIndex : int {
    kPeriod01m = 0,
    kPeriod03m,
    kPeriod05m,
    kPeriod15m,
    kPeriod30m,
    kPeriod01h,
    kPeriod02h,
    kPeriod04h,
    kPeriod06h,
    kPeriod12h,
    kPeriod01d,
    kPeriod03d,
    kPeriod01w,
    kPeriodCount
};

struct OHLCPeriod {
    const char* code;      // key suffix: "01m" ... "01w"
    const char* typeCode;  // the K-line request's "type"
    int64_t lengthMs;      // length of one bar
};

// The periods in group order (OHLCPeriodIndex).
const std::array<OHLCPeriod, kPeriodCount>& ohlcPeriods();

// The index of a period code; -1 for a code that is not one of the thirteen.
int findOHLCPeriod(const std::string& code);

// Start of the bar of `period` that contains `timeMs` (milliseconds since 1970-01-01 UTC),
// on the exchange's calendar (see above). Times before 1970 are floored the same way; a
// time beyond +-2^62 (no real bar time) is returned as it is.
int64_t ohlcBarStart(int period, int64_t timeMs);

// The exchange's offset from UTC.
constexpr int64_t kExchangeUtcOffsetMs = Util::kExchangeUtcOffsetSeconds * 1000;

}  // namespace NData
}  // namespace Velmor
