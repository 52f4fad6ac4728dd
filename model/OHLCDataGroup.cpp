#include "model/OHLCDataGroup.h"

#include <algorithm>
#include <limits>

#include "core/Exception.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OHLCDataGroup);

namespace {

struct AggregationStep {
    int source;
    int target;
};

// Later steps read targets rebuilt by earlier ones (15m from the fresh 5m, and so on).
constexpr AggregationStep kAggregationSteps[] = {
    {kPeriod01m, kPeriod03m}, {kPeriod01m, kPeriod05m}, {kPeriod05m, kPeriod15m},
    {kPeriod15m, kPeriod30m}, {kPeriod30m, kPeriod01h}, {kPeriod01h, kPeriod02h},
    {kPeriod02h, kPeriod04h}, {kPeriod02h, kPeriod06h}, {kPeriod06h, kPeriod12h},
    {kPeriod12h, kPeriod01d}, {kPeriod01d, kPeriod03d}, {kPeriod01d, kPeriod01w},
};

// Adds a later source bar of the same period into a bar that was started from an earlier one.
inline void fold(OHLCDataItem& bar, const OHLCDataItem& next) {
    bar.high = std::max(bar.high, next.high);
    bar.low = std::min(bar.low, next.low);
    bar.close = next.close;
    bar.volume += next.volume;
    bar.rawHigh = std::max(bar.rawHigh, next.rawHigh);
    bar.rawLow = std::min(bar.rawLow, next.rawLow);
    bar.rawClose = next.rawClose;
    bar.rawVolume += next.rawVolume;
    bar.rawVolume2 += next.rawVolume2;
}

// The end of a bar that starts at `start`; a start so late that the end would not fit stays
// open to the end of time.
inline int64_t barEnd(int64_t start, int64_t length) {
    return start > std::numeric_limits<int64_t>::max() - length ? std::numeric_limits<int64_t>::max()
                                                                 : start + length;
}

int periodOf(const std::string& code) {
    const int p = findOHLCPeriod(code);
    if (p < 0) throw OS::Exception();
    return p;
}

}  // namespace

OHLCDataGroup::OHLCDataGroup(const std::string& coinKey)
    : CoinNamedObject(coinKey), series(std::make_shared<SeriesMap>()) {
    const std::string& key = getCoinKey();
    for (int p = 0; p < kPeriodCount; ++p) {
        auto s = std::make_shared<OHLCData>(key + "." + ohlcPeriods()[static_cast<size_t>(p)].code);
        byPeriod_[static_cast<size_t>(p)] = s;
        series->put(s->getName(), s);
    }
}

const std::shared_ptr<OHLCData>& OHLCDataGroup::get(int period) const {
    if (period < 0 || period >= kPeriodCount) throw OS::Exception();
    return byPeriod_[static_cast<size_t>(period)];
}

const std::shared_ptr<OHLCData>& OHLCDataGroup::get(const std::string& periodCode) const {
    return get(periodOf(periodCode));
}

void OHLCDataGroup::aggregateAll() {
    VELMOR_DCHECK_UI_THREAD();
    for (const AggregationStep& step : kAggregationSteps) aggregate(step.source, step.target);
}

void OHLCDataGroup::aggregate(const std::string& sourceCode, const std::string& targetCode) {
    aggregate(periodOf(sourceCode), periodOf(targetCode));
}

void OHLCDataGroup::aggregate(int sourcePeriod, int targetPeriod) {
    VELMOR_DCHECK_UI_THREAD();
    OHLCData& target = *get(targetPeriod);
    const OHLCBuffer& source = *get(sourcePeriod)->buffer;
    OHLCBuffer& bars = *target.buffer;
    target.markChanged(kOHLCUnchanged, bars.end);
    if (source.isEmpty() || bars.isEmpty()) return;
    const int64_t newestTime = bars.last().time;
    if (source.last().time < newestTime) return;

    const int64_t length = ohlcPeriods()[static_cast<size_t>(targetPeriod)].lengthMs;
    // The newest target bar may start off the calendar (a server of other habits): it still
    // ends where its calendar period ends.
    const int64_t newestEnd = barEnd(ohlcBarStart(targetPeriod, newestTime), length);

    // The oldest source bar at or after the target's newest bar.
    int k = source.end;
    while (k > source.oldest() && source.at(k - 1).time >= newestTime) --k;
    // Only a source that reaches back to the start of that bar holds all of its minutes.
    const bool coversNewest = k > source.oldest() || source.at(k).time == newestTime;

    int kind = kOHLCUnchanged;
    int firstChanged = bars.end;
    if (source.at(k).time < newestEnd) {
        if (coversNewest) {
            OHLCDataItem bar = source.at(k++);
            bar.time = newestTime;
            while (k < source.end && source.at(k).time < newestEnd) fold(bar, source.at(k++));
            bars.last() = bar;
            kind = kOHLCLastRewritten;
            firstChanged = bars.end - 1;
        } else {
            while (k < source.end && source.at(k).time < newestEnd) ++k;
        }
    }
    while (k < source.end) {
        const int64_t start = ohlcBarStart(targetPeriod, source.at(k).time);
        const int64_t end = barEnd(start, length);
        OHLCDataItem bar = source.at(k++);
        bar.time = start;
        while (k < source.end && source.at(k).time < end) fold(bar, source.at(k++));
        firstChanged = std::min(firstChanged, bars.end);
        bars.append(bar);
        kind = kOHLCAppended;
    }
    target.markChanged(kind, std::max(firstChanged, bars.oldest()));
}

void OHLCDataGroup::setRate(double rate) {
    for (const auto& s : byPeriod_) s->setRate(rate);
}

void OHLCDataGroup::setVolumeKind(bool useSecondVolume) {
    for (const auto& s : byPeriod_) s->setVolumeKind(useSecondVolume);
}

void OHLCDataGroup::assignFrom(const OHLCDataGroup& other) {
    VELMOR_DCHECK_UI_THREAD();
    if (other.getName() != getName()) throw OS::Exception();
    for (int p = 0; p < kPeriodCount; ++p) get(p)->assignFrom(*other.get(p));
}

}  // namespace NData
}  // namespace Velmor
