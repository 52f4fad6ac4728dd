#include "rest/LocalTimeText.h"

#include <ctime>
#include <mutex>

#include "core/StringUtil.h"

namespace Velmor {
namespace API {

namespace {

constexpr int64_t kDay = 86400;

struct DayOffset {
    int64_t day = INT64_MIN;
    long offset = 0;
    bool uniform = false;  // one offset for the whole day, and it rebuilds local time exactly
};

// A few days per thread, by day number.
thread_local DayOffset days[8];

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool sameClock(const struct tm& a, const struct tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

const DayOffset& offsetOfDay(int64_t day) {
    DayOffset& e = days[static_cast<uint64_t>(day) & 7];
    if (e.day == day) return e;
    e.day = day;
    e.uniform = false;
    const time_t first = static_cast<time_t>(day * kDay);
    const time_t last = static_cast<time_t>(day * kDay + kDay - 1);
    struct tm a, b, g;
    if (!localtime_r(&first, &a) || !localtime_r(&last, &b) || a.tm_gmtoff != b.tm_gmtoff) return e;
    const time_t shifted = first + a.tm_gmtoff;
    if (!gmtime_r(&shifted, &g) || !sameClock(g, a)) return e;
    e.offset = a.tm_gmtoff;
    e.uniform = true;
    return e;
}

void put2(wchar_t* p, int v) {
    p[0] = static_cast<wchar_t>(L'0' + v / 10);
    p[1] = static_cast<wchar_t>(L'0' + v % 10);
}

}  // namespace

std::wstring localTimeText(int64_t seconds) {
    static std::once_flag zoneRead;
    std::call_once(zoneRead, [] { tzset(); });
    // Beyond about ±1.4e11 s (before year 0 or after 9999 anyway) day numbers and the shift
    // below could overflow; such dates take the general path.
    const int64_t kLimit = 253402300799;  // 9999-12-31 23:59:59 UTC
    if (seconds < -62167219200 || seconds > kLimit) {
        const std::string s = Util::formatLocalTime(seconds);
        return std::wstring(s.begin(), s.end());
    }
    const DayOffset& d = offsetOfDay(floorDiv(seconds, kDay));
    struct tm tm;
    const time_t t = static_cast<time_t>(seconds);
    if (d.uniform) {
        const time_t shifted = t + d.offset;
        if (!gmtime_r(&shifted, &tm)) return std::wstring();
    } else if (!localtime_r(&t, &tm)) {
        return std::wstring();
    }
    const long long year = static_cast<long long>(tm.tm_year) + 1900;
    if (year < 0 || year > 9999) {
        const std::string s = Util::formatLocalTime(seconds);
        return std::wstring(s.begin(), s.end());
    }
    std::wstring out(19, L' ');
    put2(&out[0], static_cast<int>(year / 100));
    put2(&out[2], static_cast<int>(year % 100));
    out[4] = L'-';
    put2(&out[5], tm.tm_mon + 1);
    out[7] = L'-';
    put2(&out[8], tm.tm_mday);
    put2(&out[11], tm.tm_hour);
    out[13] = L':';
    put2(&out[14], tm.tm_min);
    out[16] = L':';
    put2(&out[17], tm.tm_sec);
    return out;
}

}  // namespace API
}  // namespace Velmor
