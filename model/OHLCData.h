#pragma once
// One K-line series: the bars of one coin at one period, named by the series key (coin key,
// ".", period code: "cn.BTC.15m"), held in a fixed ring of 1,024 bars.
//
// What the last change did is kept on the series for readers, who hear of changes through
// OHLCDataMap::groupUpdated with the coin key only:
//   changeKind   kOHLCUnchanged, kOHLCReloaded (every bar new or recomputed),
//                kOHLCLastRewritten (only the newest bar), kOHLCAppended (bars appended; the
//                former newest bar may have been rewritten too);
//   changedFrom  the oldest buffer position the change wrote (the buffer's end when nothing
//                changed), so a reader recomputes from there on.
//
// The bar storage is shared: a freshly loaded series hands its buffer to the live one
// (assignFrom), so readers keep their pointer to the live OHLCData across reloads. Readers
// take the buffer anew (getBuffer) after every update.
//
// Threading: UI thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "core/SequentialBuffer.h"
#include "model/ExchangeNamedObject.h"
#include "model/OHLCDataItem.h"

namespace Velmor {
namespace NData {

using OHLCBuffer = Util::SequentialBuffer<OHLCDataItem>;

enum OHLCChangeKind : int {
    kOHLCUnchanged = 0,
    kOHLCReloaded = 1,
    kOHLCLastRewritten = 2,
    kOHLCAppended = 3,
};

class OHLCData : public OHLCDataNamedObject {
    VELMOR_CLASS_ID(OHLCData, OHLCDataNamedObject)
public:
    // An empty series. The key's third part must be one of the thirteen period codes, else
    // OS::Exception; fewer than three parts throws std::out_of_range.
    explicit OHLCData(const std::string& seriesKey);

    const std::shared_ptr<OHLCBuffer>& getBuffer() const { return buffer; }
    // The period of the series (OHLCPeriodIndex).
    int getPeriod() const { return period_; }

    // Shown prices become the received ones times `rate`, for every bar held.
    void setRate(double rate);
    // The shown volume becomes the second received volume when the flag is set, else the
    // first, for every bar held.
    void setVolumeKind(bool useSecondVolume);
    // Takes over the other series' storage (not a copy) and its change; a series of another
    // key throws OS::Exception.
    void assignFrom(const OHLCData& other);

    // Replaces every bar by `bars` (oldest first). A bar whose time is not after the bar
    // before it is dropped, so the series stays in time order whatever a reply holds.
    void reload(const OHLCDataItem* bars, size_t count);

    enum MergeOutcome { kMergeNothing, kMerged, kMergeGap };
    // Merges the newest bars of a poll (oldest first; the first is expected to be the
    // series' newest bar, still being formed):
    // - no bars: nothing changes (kMergeNothing);
    // - an empty series takes them all (kMerged, reloaded);
    // - a first bar of another time than the newest held is a gap: nothing changes
    //   (kMergeGap), the caller reloads;
    // - otherwise the newest bar is rewritten from the first and the others are appended
    //   (kMerged); out-of-order bars are dropped as in reload.
    MergeOutcome mergeNewest(const OHLCDataItem* bars, size_t count);

    // Records a change for readers.
    void markChanged(int kind, int fromPosition) {
        changeKind = kind;
        changedFrom = fromPosition;
    }

    std::shared_ptr<OHLCBuffer> buffer;
    int changeKind = kOHLCUnchanged;
    int changedFrom = 0;

private:
    // Appends the bars that come after the newest held one; returns how many it took.
    size_t appendInOrder(const OHLCDataItem* bars, size_t count);

    int period_ = 0;
};

}  // namespace NData
}  // namespace Velmor
