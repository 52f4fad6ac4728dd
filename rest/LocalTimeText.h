#pragma once
// Local time texts ("%Y-%m-%d %H:%M:%S") of the dates in replies, as Util::formatLocalTime
// writes them, at a fraction of its cost. localtime_r re-reads the zone's rule on every call
// (for dates after the last change the zone file lists, glibc parses the rule text each
// time), which costs more than everything else in decoding an order. The offset from UTC
// changes a few times a year at most, so it is looked up once per UTC day, checked at both
// ends of the day, and reused for every date of that day; a day in which it changes (or a
// zone whose local time is not UTC plus an offset) is converted date by date.
//
// Threading: any thread; each thread keeps its own few days. The zone is read once per
// process, as Util::formatLocalTime does: a change of TZ during the run is not followed.

#include <cstdint>
#include <string>

namespace Velmor {
namespace API {

// The local time of `seconds` since 1970-01-01 UTC; empty when the time cannot be shown
// (outside the range of time_t or of a four-digit year).
std::wstring localTimeText(int64_t seconds);

}  // namespace API
}  // namespace Velmor
