// Every time the program shows is on the exchange's clock (UTC+8), whatever the machine's
// zone: the same order must read the same in every list, on any desktop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include "core/ExchangeClock.h"
#include "core/StringUtil.h"
#include "tests/support/ScopedTimeZone.h"

using namespace Velmor;
using Testing::ScopedTimeZone;

namespace {

// The C library's own conversion of UTC+8 as the reference: gmtime of the shifted count.
std::string referenceText(int64_t seconds) {
    const time_t shifted = static_cast<time_t>(seconds + 8 * 3600);
    struct tm tm;
    if (!gmtime_r(&shifted, &tm)) return std::string();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

TEST(ExchangeClock, TimesReadTheSameInEveryZone) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 08:00:00"},
        {1772341445, "2026-03-01 13:04:05"},   // 05:04:05 UTC: what a machine on UTC showed
        {1772323199, "2026-03-01 07:59:59"},
        {1420041600, "2015-01-01 00:00:00"},   // midnight at the exchange, still 2014 in UTC
        {1710054000, "2024-03-10 15:00:00"},   // the hour New York moves its clock forward
        {1483228799, "2017-01-01 07:59:59"},   // the last leap second's UTC moment
        {951753600, "2000-02-29 00:00:00"},    // a leap day of a year divisible by 400
        {-1, "1970-01-01 07:59:59"},
        {-28800, "1970-01-01 00:00:00"},
        {-28801, "1969-12-31 23:59:59"},
        {32503651199LL, "2999-12-31 23:59:59"},
    };
    const char* zones[] = {"Asia/Shanghai", "America/New_York", "Europe/Berlin", "UTC", "Pacific/Kiritimati",
                           "right/UTC"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone in(zone);
        for (const Case& c : cases) EXPECT_EQ(Util::formatLocalTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(ExchangeClock, ZonesOfTheTestAreReallyLoaded) {
    // A zone the C library cannot find is taken as UTC, and the test above would prove nothing
    // for it: each foreign zone must be away from UTC+8 at the moment of the order above.
    for (const char* zone : {"America/New_York", "Europe/Berlin", "Pacific/Kiritimati"}) {
        ScopedTimeZone in(zone);
        EXPECT_NE(ScopedTimeZone::offsetAt(1772341445), 0) << zone << ": is tzdata installed?";
        EXPECT_NE(ScopedTimeZone::offsetAt(1772341445), 8 * 3600) << zone;
    }
    ScopedTimeZone leap("right/UTC");
    const time_t t = 1483142400;  // 2016-12-31 00:00:00 UTC, 26 leap seconds after 1970
    struct tm tm;
    ASSERT_TRUE(localtime_r(&t, &tm));
    EXPECT_EQ(tm.tm_sec, 34) << "right/UTC did not load: is tzdata installed?";
}

TEST(ExchangeClock, MatchesTheCalendarOverCenturies) {
    // Every 7 hours 13 minutes and 17 seconds from 1900 to 2200, and around every day's edges
    // in 1969-1971 and 2099-2101 (centuries and leap years).
    for (int64_t t = -2208988800LL; t < 7258118400LL; t += 7 * 3600 + 13 * 60 + 17)
        ASSERT_EQ(Util::formatLocalTime(t), referenceText(t)) << t;
    for (int64_t day : {-365LL, 47482LL}) {
        for (int64_t d = day; d < day + 2 * 366; ++d) {
            for (int64_t edge : {-28801LL, -28800LL, 57599LL, 57600LL})
                ASSERT_EQ(Util::formatLocalTime(d * 86400 + edge), referenceText(d * 86400 + edge));
        }
    }
}

TEST(ExchangeClock, FieldsAndLimits) {
    const Util::ExchangeDateTime t = Util::exchangeDateTime(1772341445);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 4);
    EXPECT_EQ(t.second, 5);
    // Four-digit years only; anything else is no text rather than a wrong one.
    EXPECT_EQ(Util::formatLocalTime(253402271999LL), "9999-12-31 23:59:59");
    EXPECT_EQ(Util::formatLocalTime(253402272000LL), "");
    EXPECT_EQ(Util::formatLocalTime(-62167248000LL), "0000-01-01 00:00:00");
    EXPECT_EQ(Util::formatLocalTime(-62167248001LL), "");
    EXPECT_EQ(Util::formatLocalTime(std::numeric_limits<int64_t>::max()), "");
    EXPECT_EQ(Util::formatLocalTime(std::numeric_limits<int64_t>::min()), "");
}

}  // namespace
