// Local time texts of reply dates must match Util::formatLocalTime exactly, also on the days a
// zone changes its offset and in zones whose local time is not UTC plus an offset.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "core/StringUtil.h"
#include "rest/LocalTimeText.h"

using namespace Velmor;

namespace {

std::wstring expected(int64_t seconds) {
    const std::string s = Util::formatLocalTime(seconds);
    return std::wstring(s.begin(), s.end());
}

// A zone and one instant whose local time shows that the zone's rules were loaded: the C
// library silently uses UTC for a zone it cannot find, and the comparisons would then hold
// without testing anything.
struct Zone {
    const char* name;
    int64_t probe;
    const char* probeText;
};

// Compares every time in `times` in a fresh thread (whose day cache is empty) under `zone`,
// then puts the suite's zone back.
void compareIn(const Zone& zone, const std::vector<int64_t>& times) {
    SCOPED_TRACE(zone.name);
    const char* before = getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", zone.name, 1);
    tzset();
    const std::string probe = Util::formatLocalTime(zone.probe);
    EXPECT_EQ(probe, zone.probeText) << "the zone did not load: is tzdata installed?";
    if (probe == zone.probeText) {
        std::thread([&] {
            for (int64_t t : times) EXPECT_EQ(API::localTimeText(t), expected(t)) << "at " << t;
        }).join();
    }
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Every `step` seconds over [from, to], plus the seconds next to each day boundary.
std::vector<int64_t> span(int64_t from, int64_t to, int64_t step) {
    std::vector<int64_t> v;
    for (int64_t t = from; t <= to; t += step) v.push_back(t);
    for (int64_t d = from - from % 86400; d <= to; d += 86400) {
        v.push_back(d - 1);
        v.push_back(d);
    }
    return v;
}

}  // namespace

TEST(LocalTimeTextTest, MatchesTheGeneralFormatter) {
    // The suite runs in Asia/Shanghai (see main.cpp), eight hours ahead of UTC.
    ASSERT_EQ(Util::formatLocalTime(0), "1970-01-01 08:00:00") << "the zone did not load: is tzdata installed?";
    // The suite's own zone, over the range order dates can take (32-bit seconds).
    const std::vector<int64_t> times = {0,         1,          -1,          1480000000, 1480000000 + 86399,
                                        1480032000, 2147483647, -2147483647 - 1, 946684799, 946684800};
    for (int64_t t : times) EXPECT_EQ(API::localTimeText(t), expected(t)) << t;
    // The same again, now from the thread's day cache.
    for (int64_t t : times) EXPECT_EQ(API::localTimeText(t), expected(t)) << t;
}

TEST(LocalTimeTextTest, DaysWithAnOffsetChangeAreConvertedExactly) {
    // Berlin in 2016: summer time from 27 March 01:00 UTC to 30 October 01:00 UTC.
    std::vector<int64_t> berlin = span(1458950400, 1459123200, 900);   // 26-28 March, every 15 min
    std::vector<int64_t> autumn = span(1477699200, 1477872000, 900);   // 29-31 October
    berlin.insert(berlin.end(), autumn.begin(), autumn.end());
    for (int64_t t : {1459040399, 1459040400, 1477789199, 1477789200}) berlin.push_back(t);
    // Probes: the first hour of summer time; the last hours of Lord Howe's summer time (UTC+11);
    // 26 leap seconds before 2017.
    compareIn({"Europe/Berlin", 1459040400, "2016-03-27 03:00:00"}, berlin);
    // Lord Howe changes by half an hour, at half past the UTC hour.
    compareIn({"Australia/Lord_Howe", 1459600000, "2016-04-02 23:26:40"}, span(1459600000, 1459800000, 600));
    // A zone that counts leap seconds: local time is not UTC plus an offset there.
    compareIn({"right/UTC", 1483142400, "2016-12-30 23:59:34"}, span(1483142400, 1483315200, 3600));
}
