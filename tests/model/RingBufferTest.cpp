// The snapshot ring: writer drops on busy slots, readers take the newest complete snapshot.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Exception.h"
#include "model/RingBufferUser.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {
// Checks the snapshot ring both directly, through sequence numbers and slot states, and through an
// owner type that publishes row lists and hands out snapshots. A write is begun, which claims a
// slot and gives a sequence, then committed with its value; a reader acquires the newest committed
// value and releases its slot afterwards. Sequences go round four slots, so sequence 4 lands where
// 0 was. The tests that hold a slot count their writes so that one comes round to it again.
struct RingRows {
    std::vector<int> values;
};
using Ring = RingBuffer<std::shared_ptr<int>>;

struct Owner : RingBufferUser<RingRows> {
    // The inner braces make a vector with the single element v, not one of v elements.
    bool put(int v) { return publish(RingRows{{v}}); }
};
}  // namespace

TEST(RingBuffer, NewRingHasNothingToRead) {
    Owner o;
    EXPECT_FALSE(o.acquireLatestSnapshot());
    // Nothing was acquired, so there is no slot to free; the call must neither throw nor change
    // the write count.
    o.releaseSnapshot();
    EXPECT_EQ(o.getRing().getWriteCount(), 0);
}

TEST(RingBuffer, FiveWritesWrapAndTheNewestIsRead) {
    Ring ring;
    int reader = ring.registerReader();
    for (int i = 0; i < 5; ++i) {
        int seq = ring.beginWrite();
        ASSERT_EQ(seq, i);
        ring.commitWrite(std::make_shared<int>(i), seq);
    }
    std::shared_ptr<int> v;
    EXPECT_EQ(ring.acquireLatest(reader, &v), 4);
    EXPECT_EQ(*v, 4);
    EXPECT_EQ(ring.slotState(4), SLOT_HELD);  // sequence 4 reuses slot 0
    EXPECT_EQ(ring.slotState(0), SLOT_HELD);
}

TEST(RingBuffer, WriteToAHeldSlotIsDroppedUntilReleased) {
    Ring ring;
    int reader = ring.registerReader();
    for (int i = 0; i < 2; ++i) ring.commitWrite(std::make_shared<int>(i), ring.beginWrite());
    std::shared_ptr<int> v;
    ASSERT_EQ(ring.acquireLatest(reader, &v), 1);  // the reader holds sequence 1 (slot 1)
    // Sequences 2, 3 and 4 take slots 2, 3 and 0, passing round the held slot 1.
    for (int i = 2; i < 5; ++i) ring.commitWrite(std::make_shared<int>(i), ring.beginWrite());
    ASSERT_EQ(ring.getWriteCount(), 5);  // the next write goes to slot 1
    // 5 mod 4 is 1, the held slot. The second call shows that a refused write uses up no sequence
    // and does not move on to a free slot.
    EXPECT_EQ(ring.beginWrite(), -1);
    EXPECT_EQ(ring.beginWrite(), -1);
    EXPECT_EQ(ring.getWriteCount(), 5);
    EXPECT_EQ(*v, 1);  // the held snapshot is untouched
    ring.releaseSlot(reader);
    EXPECT_EQ(ring.beginWrite(), 5);
}

TEST(RingBuffer, ReaderSkipsASlotBeingWritten) {
    Ring ring;
    int reader = ring.registerReader();
    ring.commitWrite(std::make_shared<int>(7), ring.beginWrite());
    // Claims slot 1 and leaves it uncommitted: the newest sequence has no complete value yet, so
    // the reader must fall back to 0.
    int pending = ring.beginWrite();
    ASSERT_EQ(pending, 1);
    std::shared_ptr<int> v;
    EXPECT_EQ(ring.acquireLatest(reader, &v), 0);
    EXPECT_EQ(*v, 7);
    ring.releaseSlot(reader);
    ring.commitWrite(std::make_shared<int>(8), pending);
    EXPECT_EQ(ring.acquireLatest(reader, &v), 1);
    EXPECT_EQ(*v, 8);
}

TEST(RingBuffer, RepeatedAcquireWithoutWritesGivesTheSameSnapshot) {
    Owner o;
    o.put(1);
    auto a = o.acquireLatestSnapshot();
    o.releaseSnapshot();
    auto b = o.acquireLatestSnapshot();
    o.releaseSnapshot();
    // Reading does not use the snapshot up: the second acquire gives the same object, not a copy.
    EXPECT_EQ(a.get(), b.get());
    // The rows are read after the release, so the returned pointer has to keep them alive by
    // itself.
    EXPECT_EQ(a->values, std::vector<int>{1});
}

TEST(RingBuffer, ClearOlderKeepsNewestAndHeldSlots) {
    Ring ring;
    int reader = ring.registerReader();
    for (int i = 0; i < 3; ++i) ring.commitWrite(std::make_shared<int>(i), ring.beginWrite());
    std::shared_ptr<int> v;
    ASSERT_EQ(ring.acquireLatest(reader, &v), 2);  // hold sequence 2
    // Sequences 3, 4 and 5 take slots 3, 0 and 1, while slot 2 stays with the reader.
    for (int i = 3; i < 6; ++i) ring.commitWrite(std::make_shared<int>(i), ring.beginWrite());
    ASSERT_EQ(ring.getWriteCount(), 6);  // live window: sequences 2..5
    ring.clearOlder();
    EXPECT_EQ(ring.slotState(2), SLOT_HELD);
    EXPECT_TRUE(ring.slotHasValue(2));
    // 3 and 4 are older than the newest and not held, so they lose their values; 2 is older still
    // but held.
    EXPECT_EQ(ring.slotState(3), SLOT_FREE);
    EXPECT_FALSE(ring.slotHasValue(3));
    EXPECT_EQ(ring.slotState(4), SLOT_FREE);
    EXPECT_EQ(ring.slotState(5), SLOT_WRITTEN);
    EXPECT_TRUE(ring.slotHasValue(5));
}

TEST(RingBuffer, MisuseThrowsAndLeavesTheRingUsable) {
    Ring ring;
    int reader = ring.registerReader();
    ring.commitWrite(std::make_shared<int>(1), ring.beginWrite());
    EXPECT_THROW(ring.registerReader(), Exception);
    // Sequence 5 was not begun, and below, reader 3 was not registered.
    EXPECT_THROW(ring.commitWrite(std::make_shared<int>(2), 5), Exception);
    EXPECT_THROW(ring.releaseSlot(3), Exception);
    std::shared_ptr<int> v;
    EXPECT_EQ(ring.acquireLatest(reader, &v), 0);  // the lock was not left taken
    EXPECT_EQ(*v, 1);
}

TEST(RingBuffer, PublishCopiesTheListAndTheCallerKeepsItsOwn) {
    Owner o;
    RingRows mine{{1, 2}};
    ASSERT_TRUE(o.publish(mine));
    // Changed after publishing: a snapshot sharing this storage would show three values.
    mine.values.push_back(3);
    auto snap = o.acquireLatestSnapshot();
    o.releaseSnapshot();
    EXPECT_EQ(snap->values, (std::vector<int>{1, 2}));
}

TEST(RingBuffer, AFailedSnapshotCopyDoesNotBlockTheSlot) {
    struct Fragile {
        bool fail = false;
        Fragile() = default;
        // Throws when the source has fail set, so one type serves for both the failing and the
        // working publish.
        Fragile(const Fragile& o) : fail(o.fail) {
            if (o.fail) throw std::bad_alloc();
        }
    };
    struct FragileOwner : RingBufferUser<Fragile> {};
    FragileOwner o;
    Fragile bad;
    bad.fail = true;
    EXPECT_THROW(o.publish(bad), std::bad_alloc);
    // Every slot still takes writes: none stays claimed by the failed copy.
    Fragile good;
    // Eight writes go round the four slots twice, so a slot left claimed would refuse one of them.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(o.publish(good)) << i;
}

TEST(RingBuffer, ScopedSnapshotReleasesEvenWhenTheReaderThrows) {
    Owner o;
    for (int i = 0; i < 4; ++i) o.put(i);
    try {
        Owner::ScopedSnapshot s(o);
        ASSERT_TRUE(s);
        throw std::runtime_error("reader failed");
    } catch (const std::runtime_error&) {
    }
    // The slot of sequence 3 is free again, so the write that lands there goes through.
    for (int i = 4; i < 12; ++i) EXPECT_TRUE(o.put(i)) << i;
}
