#include "push/DepthSnapshotPool.h"

#include <utility>

namespace Velmor {
namespace SIO {

// Room for every spare from the start: giving one back (in a deleter) never allocates.
DepthSnapshotPool::DepthSnapshotPool() { spare_.reserve(kMaxSpare); }

std::shared_ptr<DepthSnapshotPool> DepthSnapshotPool::create() {
    return std::shared_ptr<DepthSnapshotPool>(new DepthSnapshotPool());
}

std::shared_ptr<NData::OrderBookItemList> DepthSnapshotPool::copyOf(const NData::OrderBookItemList& depth) {
    std::unique_ptr<NData::OrderBookItemList> list;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!spare_.empty()) {
            list = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (list)
        list->assignSnapshotOf(depth);
    else
        list = std::make_unique<NData::OrderBookItemList>(depth);
    std::weak_ptr<DepthSnapshotPool> pool = weak_from_this();
    // Should making the shared pointer throw, it hands the list to the deleter.
    return std::shared_ptr<NData::OrderBookItemList>(list.release(), [pool](NData::OrderBookItemList* l) {
        if (auto p = pool.lock())
            p->giveBack(l);
        else
            delete l;
    });
}

void DepthSnapshotPool::giveBack(NData::OrderBookItemList* list) {
    std::unique_ptr<NData::OrderBookItemList> owned(list);
    // The rows were made on the thread that read them; they go here, not on the next copy.
    owned->dropRows();
    std::lock_guard<std::mutex> g(lock_);
    if (spare_.size() < kMaxSpare) spare_.push_back(std::move(owned));
}

size_t DepthSnapshotPool::spareCount() const {
    std::lock_guard<std::mutex> g(lock_);
    return spare_.size();
}

}  // namespace SIO
}  // namespace Velmor
