#pragma once
// One K-line bar as a series keeps it: the start of the bar, the prices and volume shown
// (the received prices times the coin's display rate, and the volume the coin's volume choice
// picks) and the values as received, from which the shown ones are recomputed when the
// display settings change.
//
// Threading: a value kept inline in a series' buffer on the UI thread.

#include <cstdint>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class OHLCDataItem : public OS::Object {
    VELMOR_CLASS_ID(OHLCDataItem, OS::Object)
public:
    // Every field 0.
    OHLCDataItem() = default;
    // A bar from received values: the raw fields are copied, each shown price is the raw
    // price times `rate`, and the shown volume is `volume2` when `useSecondVolume`, else
    // `volume`.
    OHLCDataItem(int64_t time, double open, double high, double low, double close,
                 double volume, double volume2, double rate, bool useSecondVolume);

    int64_t time = 0;  // start of the bar, milliseconds since 1970-01-01 UTC
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    double rawOpen = 0, rawHigh = 0, rawLow = 0, rawClose = 0;
    double rawVolume = 0, rawVolume2 = 0;
};

}  // namespace NData
}  // namespace Velmor
