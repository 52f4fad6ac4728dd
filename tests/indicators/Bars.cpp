/*
 * Makes bars for the indicator tests and turns them into series items. The fixture is the same on
 * each run, and appended bars take their position, and from it their time, from the end of the
 * buffer.
 */
#include "tests/indicators/Bars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace IndicatorTest {

std::vector<Bar> closes(const std::vector<double>& values) {
    std::vector<Bar> bars;
    for (double v : values) bars.push_back({v, v, v, v, 1});
    return bars;
}

std::vector<Bar> fixture() {
    std::vector<Bar> bars;
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The unsigned product wraps at 32 bits, which is well defined, so the fixed seed gives
        // the same sequence everywhere.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;  // [0, 1]
    };
    double price = 2500;
    for (int i = 0; i < 1300; ++i) {
        const double open = price;
        if (i == 700) price *= 1.4;
        if (i == 1210) price *= 0.7;
        price = std::max(1.0, price + (next() - 0.5) * 40);
        // Braces evaluate left to right, which fixes the order of the three draws. One draw more
        // or less would shift all later bars.
        Bar bar{open, std::max(open, price) + next() * 10, std::min(open, price) - next() * 10, price,
                std::floor(next() * 500) + 1};
        const bool flat = (i >= 300 && i < 380) || (i >= 1150 && i < 1230);
        if (flat) bar = {2400, 2400, 2400, 2400, bar.volume};
        if ((i >= 500 && i < 540) || (i >= 1050 && i < 1090)) bar.volume = 0;
        if (i == 900 || i == 1240) {
            bar.high = bar.close * 3;
            bar.low = 0.01;
        }
        // The walk goes on from 2400, so the bar after a flat stretch opens there.
        if (flat) price = 2400;
        bars.push_back(bar);
    }
    return bars;
}

OHLCDataItem toItem(const Bar& bar, int position) {
    // A minute per bar, with a gap of a day in the times at 700 (indicators count bars, not
    // time, so it must change nothing).
    const int64_t time = 1600000000000LL + position * 60000LL + (position >= 700 ? 86400000LL : 0);
    return OHLCDataItem(time, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.volume, 1.0, false);
}

std::shared_ptr<OHLCDataBuffer> buffer(const std::vector<Bar>& bars) {
    auto b = std::make_shared<OHLCDataBuffer>();
    for (const Bar& bar : bars) append(*b, bar);
    return b;
}

void append(OHLCDataBuffer& buffer, const Bar& bar) { buffer.append(toItem(bar, buffer.end)); }

void rewriteLast(OHLCDataBuffer& buffer, const Bar& bar) {
    // Same position, hence same time, as the bar it replaces. The buffer must not be empty.
    buffer.at(buffer.end - 1) = toItem(bar, buffer.end - 1);
}

}  // namespace IndicatorTest
