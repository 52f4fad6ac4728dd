/*
 * Rewrites one series' bars and records what kind of change was made and the oldest position it
 * touched. Loading and merging both add bars through appendInOrder, which keeps times strictly
 * rising, while the rate and volume setters recompute shown values in place. assignFrom swaps in
 * another series' buffer together with its recorded change.
 */
#include "model/OHLCData.h"

#include <algorithm>

#include "core/Exception.h"
#include "model/OHLCPeriod.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OHLCData);

OHLCData::OHLCData(const std::string& seriesKey)
    : OHLCDataNamedObject(seriesKey), buffer(std::make_shared<OHLCBuffer>()) {
    period_ = findOHLCPeriod(getNamePath().getPart(2));
    if (period_ < 0) throw OS::Exception();
}

void OHLCData::setRate(double rate) {
    VELMOR_DCHECK_UI_THREAD();
    OHLCBuffer& b = *buffer;
    for (int p = b.oldest(); p < b.end; ++p) {
        OHLCDataItem& bar = b.at(p);
        // Computed from the raw price, so repeated calls do not compound: raw 100 at rate 7 and
        // then at rate 2 shows 200, not 1400.
        bar.open = bar.rawOpen * rate;
        bar.high = bar.rawHigh * rate;
        bar.low = bar.rawLow * rate;
        bar.close = bar.rawClose * rate;
    }
    markChanged(kOHLCReloaded, b.oldest());
}

void OHLCData::setVolumeKind(bool useSecondVolume) {
    VELMOR_DCHECK_UI_THREAD();
    OHLCBuffer& b = *buffer;
    for (int p = b.oldest(); p < b.end; ++p) {
        OHLCDataItem& bar = b.at(p);
        bar.volume = useSecondVolume ? bar.rawVolume2 : bar.rawVolume;
    }
    markChanged(kOHLCReloaded, b.oldest());
}

void OHLCData::assignFrom(const OHLCData& other) {
    VELMOR_DCHECK_UI_THREAD();
    if (other.getName() != getName()) throw OS::Exception();
    // From here both series share one buffer, so a bar written through either shows in both.
    buffer = other.buffer;
    changeKind = other.changeKind;
    changedFrom = other.changedFrom;
}

size_t OHLCData::appendInOrder(const OHLCDataItem* bars, size_t count) {
    OHLCBuffer& b = *buffer;
    size_t taken = 0;
    for (size_t i = 0; i < count; ++i) {
        // The newest time moves with each append: after 100, incoming times 100, 90, 160, 160 add
        // only the first 160.
        if (!b.isEmpty() && bars[i].time <= b.last().time) continue;
        b.append(bars[i]);
        ++taken;
    }
    return taken;
}

void OHLCData::reload(const OHLCDataItem* bars, size_t count) {
    VELMOR_DCHECK_UI_THREAD();
    buffer->clear();
    appendInOrder(bars, count);
    markChanged(kOHLCReloaded, buffer->oldest());
}

OHLCData::MergeOutcome OHLCData::mergeNewest(const OHLCDataItem* bars, size_t count) {
    VELMOR_DCHECK_UI_THREAD();
    if (count == 0) return kMergeNothing;
    OHLCBuffer& b = *buffer;
    if (b.isEmpty()) {
        appendInOrder(bars, count);
        markChanged(kOHLCReloaded, b.oldest());
        return kMerged;
    }
    if (bars[0].time != b.last().time) return kMergeGap;
    // Taken before appending moves end: with end at 10 this is 9, still the first changed position
    // after two more bars.
    const int rewritten = b.end - 1;
    b.last() = bars[0];
    const size_t appended = appendInOrder(bars + 1, count - 1);
    // More than a whole ring appended pushes the rewritten bar out of the window.
    markChanged(appended > 0 ? kOHLCAppended : kOHLCLastRewritten, std::max(rewritten, b.oldest()));
    return kMerged;
}

}  // namespace NData
}  // namespace Velmor
