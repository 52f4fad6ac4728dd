#pragma once
// The hand-over of one push connection's decoded values to the UI thread, bounded whatever
// the rate of the stream:
//   - a channel handed over as Newest holds at most one waiting value: a newer one replaces
//     it in place (a ticker, a depth or trade snapshot, a contract list: each carries all
//     the model needs), so market data waits at most once per channel;
//   - a channel handed over as Every (orders, balances) keeps every value, in order;
//   - one wake of the UI thread is pending at a time: the network thread posts one when it
//     puts a value and none is pending (or, on a connection, once the values of one read from
//     the link are all in: flush), and the UI thread takes everything waiting in one go
//     (drain), oldest entry first.
// So a flood of market data costs the UI thread one drain per wake with at most one entry
// per channel, and the posted queue never grows beyond one message per connection.
//
// A value whose handler is gone when the drain comes (a connection let go) is dropped; so is
// one decoded before its handler forgot its stream (SioEventHandler::forgetStream: another
// contract's data), and one whose delivery throws (a target the model no longer has), counted
// as the handler's dropped payload.
//
// Threading: put on the connection's network thread (or any thread); drain on the UI thread
// through the push-data handler; the counts on any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "push/SioEventHandler.h"

namespace Velmor {
namespace SIO {

class PushInbox : public std::enable_shared_from_this<PushInbox> {
public:
    PushInbox() = default;
    PushInbox(const PushInbox&) = delete;
    PushInbox& operator=(const PushInbox&) = delete;

    // Any thread: a value of the handler (held weakly until delivered), decoded in the
    // handler's stream generation `generation`. Throws what allocation or the post throws.
    void put(SioEventHandler& handler, std::shared_ptr<void> value, HandOver mode, uint32_t generation = 0);
    // UI thread: delivers everything waiting, in order.
    void drain();
    // Wakes only on flush (a connection calls it at the end of each read from its link):
    // one wake per read, not per message. Set before anything is put.
    void setWakeOnFlush(bool onFlush) { wakeOnFlush_.store(onFlush, std::memory_order_release); }
    // Network thread: wakes the UI thread for what was put since the last wake, if anything.
    void flush();

    // Values waiting for the UI thread.
    size_t pendingCount() const;
    // Wakes of the UI thread posted so far, and values replaced before the UI thread took them.
    uint64_t wakeCount() const { return wakes_.load(std::memory_order_relaxed); }
    uint64_t coalescedCount() const { return coalesced_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        std::weak_ptr<SioEventHandler> handler;
        std::shared_ptr<void> value;
        uint32_t generation;
    };

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    uint64_t batch_ = 1;  // counts drains; a handler's staged place is valid within one batch
    void wake();

    std::atomic<bool> wakeOnFlush_{false};
    std::atomic<bool> unflushed_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<uint64_t> wakes_{0};
    std::atomic<uint64_t> coalesced_{0};
};

}  // namespace SIO
}  // namespace Velmor
