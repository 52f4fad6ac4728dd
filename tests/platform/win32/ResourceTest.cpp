// Compiled-in resources, global memory and the stream over it: the road a picture of the
// program's own takes to the drawing layer.

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks that a compiled-in resource comes back byte for byte, that global memory blocks count
// their locks and refuse stale handles, and that a stream over such a block reads, seeks and
// counts references. The file named by VELMOR_TEST_RESOURCE_FILE supplies the expected bytes, so
// it must match what was built in under id 901. In the stream tests globalCopy fills a block,
// CreateStreamOnHGlobal wraps it and readAll drains it from the current position. The flag passed
// when the stream is made decides who frees the block: with FALSE the test does, with TRUE the
// last Release does.
std::vector<unsigned char> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A stream over a copy of bytes in new global memory, as the chart does with a resource.
HGLOBAL globalCopy(const void* data, size_t size) {
    // The caller owns the returned block and must free it or hand it to a stream that will.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = GlobalLock(h);
    if (p) std::memcpy(p, data, size);
    // Balances the lock above, so the block is handed out with no lock held.
    GlobalUnlock(h);
    return h;
}

std::vector<unsigned char> readAll(IStream* s, ULONG chunk) {
    std::vector<unsigned char> out;
    std::vector<unsigned char> buf(chunk);
    for (;;) {
        // Preset to a count no read of 7 or 4 bytes can report, so a Read that leaves it unwritten
        // trips the EXPECT_LE below.
        ULONG got = 12345;
        EXPECT_EQ(s->Read(buf.data(), chunk, &got), S_OK);
        // The end of the data is S_OK with a count of 0, not an error code, so only the count can
        // end the loop.
        if (got == 0) break;
        EXPECT_LE(got, chunk);
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    return out;
}

}  // namespace

TEST(Resources, CompiledInPictureIsFoundByIdAndTypeWithItsExactBytes) {
    const std::vector<unsigned char> expected = fileBytes(VELMOR_TEST_RESOURCE_FILE);
    // A file that cannot be opened gives an empty vector; stopping here keeps the comparisons
    // below from running against nothing.
    ASSERT_GT(expected.size(), 8u);
    for (LPCWSTR type : {L"PNG", L"png"}) {
        SCOPED_TRACE(type[0] == L'P' ? "type PNG" : "type png");
        HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCE(901), type);
        EXPECT_NE(res, nullptr) << "type names compare without regard to case";
        HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
        const unsigned char* bytes = data ? static_cast<const unsigned char*>(LockResource(data)) : nullptr;
        EXPECT_NE(bytes, nullptr);
        // Goes on to the next spelling instead of ending the test, so a failure for one type name
        // does not hide the result for the other.
        if (!bytes) continue;
        EXPECT_EQ(SizeofResource(nullptr, res), expected.size());
        // The comparison below reads expected.size() bytes from the resource, so it may run only
        // when the resource is that long.
        if (SizeofResource(nullptr, res) != expected.size()) continue;
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + expected.size()), expected);
    }
}

TEST(Resources, MissingOrForgedLookupsFailQuietly) {
    // Clears the thread's error code, so the one read below must come from the failed lookup.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(902), L"PNG"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(901), L"GIF"), nullptr) << "another type";
    // This name is a pointer to the text 901, while MAKEINTRESOURCE packs the number itself into
    // the pointer value.
    EXPECT_EQ(FindResourceW(nullptr, L"901", L"PNG"), nullptr) << "only numeric ids are compiled in";
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(901), nullptr), nullptr);

    // The address of a local is non-null but never came from FindResourceW, so the calls have to
    // recognise their own handles rather than follow any pointer given.
    int junk = 0;
    HRSRC forged = reinterpret_cast<HRSRC>(&junk);
    EXPECT_EQ(LoadResource(nullptr, forged), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, forged), 0u);
    EXPECT_EQ(LockResource(&junk), nullptr);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(GlobalMemory, HandlesWorkAsPointersAndCountLocks) {
    HGLOBAL fixed = GlobalAlloc(GPTR, 64);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed) << "GMEM_FIXED: the handle is the address";
    const unsigned char* p = static_cast<const unsigned char*>(fixed);
    EXPECT_EQ(std::vector<unsigned char>(p, p + 64), std::vector<unsigned char>(64, 0)) << "zero-initialised";
    EXPECT_EQ(GlobalSize(fixed), 64u);

    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(moveable, nullptr);
    ASSERT_NE(GlobalLock(moveable), nullptr);
    ASSERT_NE(GlobalLock(moveable), nullptr);
    // The lock count goes from 2 to 1 here and to 0 on the next line. FALSE can mean either
    // unlocked or failed, and only GetLastError tells the two apart.
    EXPECT_TRUE(GlobalUnlock(moveable)) << "locked twice: still locked after one unlock";
    EXPECT_FALSE(GlobalUnlock(moveable));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "FALSE because unlocked, not failed";

    // GlobalFree returns null on success and the handle itself on failure, which is how the
    // repeated free further down shows that it was refused.
    EXPECT_EQ(GlobalFree(moveable), nullptr);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    // Freed and foreign handles are refused, not touched.
    EXPECT_EQ(GlobalFree(fixed), fixed);
    EXPECT_EQ(GlobalLock(fixed), nullptr);
    EXPECT_EQ(GlobalSize(fixed), 0u);
    int local = 0;
    EXPECT_EQ(GlobalLock(&local), nullptr);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr) << "an empty block is still a block";
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemory, StreamReadsSeeksAndStatsTheBlock) {
    const std::vector<unsigned char> bytes = fileBytes(VELMOR_TEST_RESOURCE_FILE);
    HGLOBAL h = globalCopy(bytes.data(), bytes.size());
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);
    ASSERT_NE(s, nullptr);

    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, bytes.size());
    EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(st.pwcsName, nullptr);

    // In pieces that do not divide the size: the last read is short, then reads give 0.
    EXPECT_EQ(readAll(s, 7), bytes);

    ULARGE_INTEGER pos{99};
    // The cases run in order, each from the position the one before left: 0, then +5 gives 5, then
    // -2 gives 3. The last three are refused and must leave the position at size + 10; the
    // INT64_MAX move would overflow from there.
    struct Case {
        int64_t move;
        DWORD origin;
        HRESULT hr;
        uint64_t expect;  // position afterwards
    } cases[] = {
        {0, STREAM_SEEK_SET, S_OK, 0},
        {5, STREAM_SEEK_CUR, S_OK, 5},
        {-2, STREAM_SEEK_CUR, S_OK, 3},
        {-1, STREAM_SEEK_END, S_OK, bytes.size() - 1},
        {10, STREAM_SEEK_END, S_OK, bytes.size() + 10},  // past the end is allowed
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, bytes.size() + 10},
        {INT64_MAX, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, bytes.size() + 10},
        {0, 7, STG_E_INVALIDFUNCTION, bytes.size() + 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->Seek(LARGE_INTEGER{c.move}, c.origin, &pos), c.hr) << c.move << " from " << c.origin;
        ULARGE_INTEGER now{};
        // A move of 0 from the current position reads it back, which also works after a refused
        // Seek.
        s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &now);
        EXPECT_EQ(now.QuadPart, c.expect) << c.move << " from " << c.origin;
    }
    unsigned char b = 0;
    // Starts nonzero, so the 0 expected below has to be written by Read.
    ULONG got = 9;
    EXPECT_EQ(s->Read(&b, 1, &got), S_OK);
    EXPECT_EQ(got, 0u) << "past the end reads nothing";
    // Also shows that Seek accepts a null pointer for the new position.
    s->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(s->Read(&b, 1, &got), S_OK);
    EXPECT_EQ(b, bytes[1]);

    // Not owned: the block outlives the stream.
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(GlobalSize(h), bytes.size());
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, StreamOwnershipAndAFreedBlockUnderAStream) {
    const unsigned char data[4] = {1, 2, 3, 4};
    HGLOBAL owned = globalCopy(data, sizeof data);
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(owned, TRUE, &s), S_OK);
    // The stream is created with one reference, so this makes two and it takes two Releases to end
    // it.
    EXPECT_EQ(s->AddRef(), 2u);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(GlobalSize(owned), sizeof data) << "alive while a reference is left";
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(GlobalFree(owned), owned) << "freed with the stream";

    HGLOBAL h = globalCopy(data, sizeof data);
    ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);
    // The stream does not own this block, so freeing it here leaves a live stream over a dead
    // handle.
    ASSERT_EQ(GlobalFree(h), nullptr);
    unsigned char buf[4] = {};
    ULONG got = 7;
    EXPECT_TRUE(FAILED(s->Read(buf, sizeof buf, &got))) << "a freed block is not read";
    EXPECT_EQ(got, 0u);
    s->Release();

    // s still holds the released stream's address, so the null check below proves that a failed
    // call clears the output pointer.
    EXPECT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), E_INVALIDARG) << "a freed handle makes no stream";
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, nullptr), E_INVALIDARG);
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &s), S_OK) << "a new empty block";
    EXPECT_EQ(readAll(s, 4), std::vector<unsigned char>{});
    s->Release();  // owns its block: nothing leaks
}
