#include "model/OHLCPeriod.h"

#include "core/Exception.h"

namespace Velmor {
namespace NData {

namespace {

constexpr int64_t kMinute = 60LL * 1000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
// 1970-01-01 was a Thursday: the first Monday starts four days later.
constexpr int64_t kFirstMonday = 4 * kDay;
constexpr int64_t kFarTime = int64_t(1) << 62;

// Floor of a / b for b > 0, also for negative a.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

const std::array<OHLCPeriod, kPeriodCount>& ohlcPeriods() {
    static const std::array<OHLCPeriod, kPeriodCount> table = {{
        {"01m", "0", kMinute},
        {"03m", "7", 3 * kMinute},
        {"05m", "1", 5 * kMinute},
        {"15m", "2", 15 * kMinute},
        {"30m", "9", 30 * kMinute},
        {"01h", "10", kHour},
        {"02h", "11", 2 * kHour},
        {"04h", "12", 4 * kHour},
        {"06h", "13", 6 * kHour},
        {"12h", "14", 12 * kHour},
        {"01d", "3", kDay},
        {"03d", "15", 3 * kDay},
        {"01w", "4", 7 * kDay},
    }};
    return table;
}

int findOHLCPeriod(const std::string& code) {
    const auto& table = ohlcPeriods();
    for (int i = 0; i < kPeriodCount; ++i)
        if (code == table[static_cast<size_t>(i)].code) return i;
    return -1;
}

int64_t ohlcBarStart(int period, int64_t timeMs) {
    if (period < 0 || period >= kPeriodCount) throw OS::Exception();
    const int64_t length = ohlcPeriods()[static_cast<size_t>(period)].lengthMs;
    // Far outside any real bar time the arithmetic below could overflow: such a time is its
    // own bar start.
    if (timeMs > kFarTime || timeMs < -kFarTime) return timeMs;
    // Local time, so that days and the bars inside them start at local midnight.
    const int64_t local = timeMs + kExchangeUtcOffsetMs;
    const int64_t origin = period == kPeriod01w ? kFirstMonday : 0;
    return floorDiv(local - origin, length) * length + origin - kExchangeUtcOffsetMs;
}

}  // namespace NData
}  // namespace Velmor
