#pragma once
// Runs a stretch of a test in another time zone (TZ and tzset), and puts the zone the suite
// had back on leaving, unset if it was unset. Tests of shown times use it to prove that no text
// follows the machine's zone.

#include <cstdlib>
#include <ctime>
#include <string>

namespace Velmor {
namespace Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* before = std::getenv("TZ");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // The machine's own zone's UTC offset at `seconds`, to show that the zone was loaded (the C
    // library silently takes UTC for a zone it cannot find, and a test would then prove nothing).
    static long offsetAt(time_t seconds) {
        struct tm tm;
        return localtime_r(&seconds, &tm) ? tm.tm_gmtoff : 0;
    }

private:
    bool had_ = false;
    std::string saved_;
};

// Zones far from the exchange's UTC+8, with and without daylight saving, and one that counts
// leap seconds: a time shown on the machine's clock differs from the exchange's in each.
constexpr const char* kForeignZones[] = {"America/New_York", "Europe/Berlin", "UTC", "Pacific/Kiritimati",
                                         "right/UTC"};

}  // namespace Testing
}  // namespace Velmor
