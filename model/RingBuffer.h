#pragma once
// A ring of four snapshot slots between one writer and the readers of one owner. The writer
// never waits: when the slot it would write is busy (being written, or held by a reader) the
// snapshot is dropped. A reader always takes the newest complete snapshot and holds its slot
// until it releases it.
//
// Threading: every field is guarded by lock_. The writer calls beginWrite/commitWrite (or
// abortWrite); readers and clearOlder run on the UI thread. The lock is held only for the
// few counter and slot updates, never while a snapshot is built, read or freed.

#include <mutex>
#include <vector>

#include "core/Exception.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

enum RingBufferSlotState {
    SLOT_FREE = 0,      // never written, or cleared
    SLOT_WRITING = 1,   // claimed by the writer
    SLOT_HELD = 2,      // held by at least one reader
    SLOT_WRITTEN = 3,   // written, not read since
    SLOT_RELEASED = 4,  // read, no hold left
};

static const int SNAPSHOT_RING_CAPACITY = 4;

template <typename V>
class RingBuffer : public OS::Object {
public:
    RingBuffer() = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Readers are registered before anything is written; later registration throws.
    int registerReader() {
        std::lock_guard<std::mutex> g(lock_);
        if (writeCount_ > 0) throw OS::Exception();
        readers_.push_back(Reader{});
        return static_cast<int>(readers_.size()) - 1;
    }

    // Claims the slot of the next sequence; -1 when that slot is being written or held.
    int beginWrite() {
        std::lock_guard<std::mutex> g(lock_);
        Slot& s = slots_[writeCount_ & kMask];
        if (s.state == SLOT_WRITING || s.state == SLOT_HELD) return -1;
        s.state = SLOT_WRITING;
        s.holds = 0;
        return writeCount_++;
    }

    void commitWrite(V value, int sequence) {
        V previous;  // the snapshot the slot held goes after the lock, not under it
        {
            std::lock_guard<std::mutex> g(lock_);
            if (sequence < oldest() || sequence >= writeCount_) throw OS::Exception();
            previous = std::move(values_[sequence & kMask]);
            values_[sequence & kMask] = std::move(value);
            slots_[sequence & kMask].state = SLOT_WRITTEN;
        }
    }

    // Gives a claimed slot back when the snapshot could not be built, so that a failed
    // write never leaves the slot claimed (which would stop every later write to it).
    void abortWrite(int sequence) {
        std::lock_guard<std::mutex> g(lock_);
        if (sequence < oldest() || sequence >= writeCount_) return;
        Slot& s = slots_[sequence & kMask];
        if (s.state != SLOT_WRITING) return;
        s = Slot{};
        values_[sequence & kMask] = V();
    }

    // Holds the newest readable slot not older than the reader's last one; its sequence,
    // or -1 when nothing is readable. The held value is copied into *value.
    int acquireLatest(int reader, V* value = nullptr) {
        std::lock_guard<std::mutex> g(lock_);
        checkReader(reader);
        Reader& r = readers_[static_cast<size_t>(reader)];
        const int from = r.lastSeq > oldest() ? r.lastSeq : oldest();
        for (int s = writeCount_ - 1; s >= from; --s) {
            Slot& slot = slots_[s & kMask];
            if (slot.state == SLOT_HELD || slot.state == SLOT_WRITTEN ||
                slot.state == SLOT_RELEASED) {
                ++slot.holds;
                slot.state = SLOT_HELD;
                r.lastSeq = s;
                if (value) *value = values_[s & kMask];
                return s;
            }
        }
        return -1;
    }

    // Drops one hold of the reader's last slot; the last hold makes the slot released.
    void releaseSlot(int reader) {
        std::lock_guard<std::mutex> g(lock_);
        checkReader(reader);
        const int seq = readers_[static_cast<size_t>(reader)].lastSeq;
        if (seq < 0) return;
        Slot& slot = slots_[seq & kMask];
        if (slot.state == SLOT_FREE || slot.state == SLOT_WRITING) return;
        if (slot.holds > 0) --slot.holds;
        if (slot.holds == 0) slot.state = SLOT_RELEASED;
    }

    // Frees every snapshot but the newest; held slots stay.
    void clearOlder() {
        std::lock_guard<std::mutex> g(lock_);
        for (int s = oldest(); s < writeCount_ - 1; ++s) {
            Slot& slot = slots_[s & kMask];
            if (slot.state == SLOT_WRITTEN || slot.state == SLOT_RELEASED) {
                slot = Slot{};
                values_[s & kMask] = V();
            }
        }
    }

    int getWriteCount() const {
        std::lock_guard<std::mutex> g(lock_);
        return writeCount_;
    }

    // For tests and diagnostics: the state of the slot that holds sequence s.
    int slotState(int sequence) const {
        std::lock_guard<std::mutex> g(lock_);
        return slots_[sequence & kMask].state;
    }
    bool slotHasValue(int sequence) const {
        std::lock_guard<std::mutex> g(lock_);
        return static_cast<bool>(values_[sequence & kMask]);
    }

private:
    static const int kMask = SNAPSHOT_RING_CAPACITY - 1;
    struct Slot {
        int state = SLOT_FREE;
        int holds = 0;
    };
    struct Reader {
        int lastSeq = -1;
    };

    int oldest() const {
        return writeCount_ > SNAPSHOT_RING_CAPACITY ? writeCount_ - SNAPSHOT_RING_CAPACITY : 0;
    }
    void checkReader(int reader) const {
        if (reader < 0 || reader >= static_cast<int>(readers_.size())) throw OS::Exception();
    }

    mutable std::mutex lock_;
    int writeCount_ = 0;
    V values_[SNAPSHOT_RING_CAPACITY];
    Slot slots_[SNAPSHOT_RING_CAPACITY];
    std::vector<Reader> readers_;
};

}  // namespace NData
}  // namespace Velmor
