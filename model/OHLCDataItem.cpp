/*
 * Builds a bar from received values, keeping them unchanged beside the shown ones: a received
 * close of 10 at rate 7 gives close 70 and rawClose 10.
 */
#include "model/OHLCDataItem.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OHLCDataItem);

OHLCDataItem::OHLCDataItem(int64_t t, double o, double h, double l, double c, double v,
                           double v2, double rate, bool useSecondVolume)
    : time(t),
      open(o * rate),
      high(h * rate),
      low(l * rate),
      close(c * rate),
      volume(useSecondVolume ? v2 : v),
      rawOpen(o),
      rawHigh(h),
      rawLow(l),
      rawClose(c),
      rawVolume(v),
      rawVolume2(v2) {}

}  // namespace NData
}  // namespace Velmor
