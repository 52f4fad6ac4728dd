#pragma once
// The snapshots of one channel's depth, taken back when their last holder lets them go and
// handed out again for later updates. A snapshot is made on the network thread for every
// update and let go on the UI thread when a newer one replaces it in the book's ring; its two
// level arrays are a few kilobytes each, so making and freeing them afresh costs an
// allocation per update and a free that takes the network thread's heap lock from the UI
// thread, against the network thread's own allocations.
//
// A snapshot is handed out again only after every holder has let it go: one that a window or
// the ring still holds is never written. The rows a window made of it are dropped when it
// comes back; its arrays keep their capacity.
//
// Threading: copyOf on the channel's network thread; a snapshot comes back on whichever
// thread drops it last (the UI thread, or the network thread for one replaced in the inbox
// before the UI thread took it). The spare list is under a lock, through which a snapshot
// passes from one thread to the other. A snapshot let go after its pool is gone is freed.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "model/OrderBookItemList.h"

namespace Velmor {
namespace SIO {

class DepthSnapshotPool : public std::enable_shared_from_this<DepthSnapshotPool> {
public:
    // Spare snapshots kept at most: the book's ring, the one waiting in the inbox and the one
    // being read, with room to spare.
    static constexpr size_t kMaxSpare = 8;

    static std::shared_ptr<DepthSnapshotPool> create();
    DepthSnapshotPool(const DepthSnapshotPool&) = delete;
    DepthSnapshotPool& operator=(const DepthSnapshotPool&) = delete;

    // A snapshot of depth (its levels with their running sums, no rows), in a spare one when
    // there is one.
    std::shared_ptr<NData::OrderBookItemList> copyOf(const NData::OrderBookItemList& depth);
    // Snapshots waiting to be handed out again.
    size_t spareCount() const;

private:
    DepthSnapshotPool();
    void giveBack(NData::OrderBookItemList* list);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<NData::OrderBookItemList>> spare_;
};

}  // namespace SIO
}  // namespace Velmor
