#pragma once
// Mix-in of the owners of a snapshot ring (order books, trade histories): one ring, the
// writer's publish and the owner's single reader.
//
// Threading: publish runs on the one writer thread (the UI thread, where push deliveries
// land). acquireLatestSnapshot/releaseSnapshot and everything else run on the UI
// thread; each acquire is followed by its release before the next acquire. A published
// snapshot is never changed again by the writer.

#include <memory>

#include "core/Exception.h"
#include "model/RingBuffer.h"

namespace Velmor {
namespace NData {

template <typename T>
class RingBufferUser {
public:
    using Snapshot = std::shared_ptr<T>;

    RingBufferUser() : readerIndex_(ring_.registerReader()) {}
    virtual ~RingBufferUser() = default;
    RingBufferUser(const RingBufferUser&) = delete;
    RingBufferUser& operator=(const RingBufferUser&) = delete;

    // Publishes a copy of list (a new list object holding the same rows); the caller keeps
    // list and goes on changing it. Returns false when the snapshot was dropped because
    // its slot was busy.
    bool publish(const T& list) {
        const int seq = ring_.beginWrite();
        if (seq < 0) return false;
        Snapshot copy;
        try {
            copy = std::make_shared<T>(list);
        } catch (...) {
            ring_.abortWrite(seq);
            throw;
        }
        ring_.commitWrite(std::move(copy), seq);
        return true;
    }

    // Publishes a snapshot built elsewhere, as it is (the ring shares it). The same rule
    // for a busy slot.
    bool publishShared(Snapshot snapshot) {
        const int seq = ring_.beginWrite();
        if (seq < 0) return false;
        ring_.commitWrite(std::move(snapshot), seq);
        return true;
    }

    // The newest snapshot, held until releaseSnapshot; empty when nothing was written.
    Snapshot acquireLatestSnapshot() {
        Snapshot value;
        held_ = ring_.acquireLatest(readerIndex_, &value);
        if (held_ >= 0 && held_ >= ring_.getWriteCount()) throw OS::Exception();
        return value;
    }

    void releaseSnapshot() {
        if (held_ >= 0) ring_.releaseSlot(readerIndex_);
    }

    RingBuffer<Snapshot>& getRing() { return ring_; }

    // Holds the newest snapshot for the life of the scope, so a reader that throws while
    // reading still releases its slot (a slot held for ever would stop its writes).
    class ScopedSnapshot {
    public:
        explicit ScopedSnapshot(RingBufferUser& owner)
            : owner_(owner), snapshot_(owner.acquireLatestSnapshot()) {}
        ~ScopedSnapshot() { owner_.releaseSnapshot(); }
        ScopedSnapshot(const ScopedSnapshot&) = delete;
        ScopedSnapshot& operator=(const ScopedSnapshot&) = delete;
        const Snapshot& get() const { return snapshot_; }
        T* operator->() const { return snapshot_.get(); }
        explicit operator bool() const { return static_cast<bool>(snapshot_); }

    private:
        RingBufferUser& owner_;
        Snapshot snapshot_;
    };

private:
    RingBuffer<Snapshot> ring_;
    int readerIndex_;
    int held_ = -1;
};

}  // namespace NData
}  // namespace Velmor
