// Critical sections and thread-local slots.

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Checks that a critical section lets its owner in again while shutting out other threads, that it
// protects a plain counter, and that thread-local slots and thread ids differ per thread. Results
// from other threads are read only after a join, so the captured locals need no atomics.
TEST(CriticalSection, IsReentrantForItsOwnerAndExcludesOthers) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // would deadlock on a plain mutex
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    BOOL other = TRUE;
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other);
    // Two Enters and one successful Try make three levels, so these two Leaves still keep others
    // out and only the third lets them in.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other) << "still held once";
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        // Only the thread that entered may leave, and the section must be free before it is
        // deleted.
        if (other) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, SerialisesIncrementsFromManyThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0;
    std::thread ts[4];
    for (auto& t : ts)
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);
                // A plain long: an increment lost to a race would leave the total below 4 x 10000.
                ++counter;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&cs);
}

TEST(ThreadLocalStorage, EachThreadSeesItsOwnValue) {
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    ASSERT_TRUE(TlsSetValue(slot, &mine));
    // Starts non-null, so the null expected later must come from the new thread's empty slot.
    void* seenThere = &mine;
    std::thread([&] {
        seenThere = TlsGetValue(slot);
        TlsSetValue(slot, &theirs);
    }).join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &mine);
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &mine));
}

TEST(ThreadIds, AreStableAndDistinctPerThread) {
    DWORD here = GetCurrentThreadId();
    EXPECT_EQ(here, GetCurrentThreadId());
    DWORD there = here;
    std::thread([&] { there = GetCurrentThreadId(); }).join();
    EXPECT_NE(here, there);
}
