#pragma once
// Where a cancel of an open order stands, as the pending lists show it per order.

namespace Velmor {
namespace NData {

enum SpotCancelState {
    kCancelNone = 0,        // every decoded or pushed order starts here
    kCancelRunning = 1,     // a cancel request is on its way
    kCancelFailed = 2,      // the last cancel was refused or never got an answer
    kCancelCancelled = 3,   // cancelled; the order leaves its list right after
    kCancelUnknown = 4,     // the last cancel got no answer that says how it went: the order may be
                            // cancelled or still open, until the reloaded list or a push tells
};

// An order may be (re)cancelled unless a cancel of it is on its way: an order whose last
// cancel failed, or whose outcome is unknown, can be cancelled again by the trader.
inline bool mayCancel(int cancelState) {
    return cancelState == kCancelNone || cancelState == kCancelFailed || cancelState == kCancelUnknown;
}

}  // namespace NData
}  // namespace Velmor
