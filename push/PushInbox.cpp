#include "push/PushInbox.h"

#include <exception>
#include <utility>

#include "core/Exception.h"
#include "core/StaticHandlers.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace SIO {

void PushInbox::put(SioEventHandler& handler, std::shared_ptr<void> value, HandOver mode, uint32_t generation) {
    std::shared_ptr<void> replaced;  // freed after the lock is let go
    {
        std::lock_guard<std::mutex> g(lock_);
        if (mode == HandOver::Newest && handler.stagedBatch_ == batch_ && handler.stagedIndex_ < entries_.size()) {
            Entry& staged = entries_[handler.stagedIndex_];
            replaced = std::exchange(staged.value, std::move(value));
            staged.generation = generation;
            coalesced_.fetch_add(1, std::memory_order_relaxed);
        } else {
            entries_.push_back(Entry{handler.weak_from_this(), std::move(value), generation});
            if (mode == HandOver::Newest) {
                handler.stagedBatch_ = batch_;
                handler.stagedIndex_ = entries_.size() - 1;
            }
        }
    }
    if (wakeOnFlush_.load(std::memory_order_acquire)) {
        unflushed_.store(true, std::memory_order_release);
        return;
    }
    wake();
}

void PushInbox::flush() {
    if (unflushed_.exchange(false, std::memory_order_acq_rel)) wake();
}

void PushInbox::wake() {
    // The value is in before the flag is looked at: a drain that cleared the flag either
    // takes it or is followed by the wake posted here.
    if (wakePending_.exchange(true, std::memory_order_acq_rel)) return;
    wakes_.fetch_add(1, std::memory_order_relaxed);
    std::weak_ptr<PushInbox> self = weak_from_this();
    try {
        OS::getPushDataHandler().post([self] {
            if (auto inbox = self.lock()) inbox->drain();
        });
    } catch (...) {
        wakePending_.store(false, std::memory_order_release);
        throw;
    }
}

void PushInbox::drain() {
    VELMOR_DCHECK_UI_THREAD();
    wakePending_.store(false, std::memory_order_release);
    std::vector<Entry> taken;
    {
        std::lock_guard<std::mutex> g(lock_);
        taken.swap(entries_);
        ++batch_;
    }
    for (Entry& e : taken) {
        std::shared_ptr<SioEventHandler> handler = e.handler.lock();
        // Gone, or of a stream forgotten since: another contract's data.
        if (!handler || e.generation != handler->getStreamGeneration()) continue;
        try {
            handler->deliverHandedOver(e.value);
        } catch (const OS::Exception&) {
            // Pushed input never ends the UI thread's loop: the value is dropped.
            handler->countDropped();
        } catch (const std::exception&) {
            handler->countDropped();
        }
    }
}

size_t PushInbox::pendingCount() const {
    std::lock_guard<std::mutex> g(lock_);
    return entries_.size();
}

}  // namespace SIO
}  // namespace Velmor
