// Global memory blocks and the stream over them (CreateStreamOnHGlobal).
//
// Threads: any thread; the table of live blocks is under a mutex. A block and a stream are
// used by one thread at a time, as on Windows.

#include "platform/win32/win32.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
    size_t size;
    int locks;
};

std::mutex g_lock;
// Keyed by the handle, which is the address of the block's bytes.
std::map<void*, Block>& blocks() {
    static auto* m = new std::map<void*, Block>;  // global memory may be freed after exit starts
    return *m;
}

// Runs f on the live block of h (under the lock); false for an unknown handle.
template <class F>
bool withBlock(HGLOBAL h, F f) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = h ? blocks().find(h) : blocks().end();
    if (it == blocks().end()) return false;
    f(it->second);
    return true;
}

// Read-only: the program only reads pictures through it. Reads check the block each time,
// so a block freed under a stream gives a failed read, never a read of freed memory.
class HGlobalStream final : public IStream {
public:
    HGlobalStream(HGLOBAL h, bool deleteOnRelease) : h_(h), deleteOnRelease_(deleteOnRelease) {}

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return E_POINTER;
        ULONG got = 0;
        std::lock_guard<std::mutex> g(g_lock);
        auto it = blocks().find(h_);
        if (it == blocks().end()) return E_INVALIDARG;
        const uint64_t size = it->second.size;
        if (pos_ < size) {
            got = static_cast<ULONG>(std::min<uint64_t>(cb, size - pos_));
            std::memcpy(pv, static_cast<const uint8_t*>(h_) + pos_, got);
            pos_ += got;
        }
        if (pcbRead) *pcbRead = got;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
        int64_t base;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<int64_t>(pos_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<int64_t>(GlobalSize(h_));
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        int64_t target;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<uint64_t>(target);
        if (newPos) newPos->QuadPart = pos_;
        return S_OK;
    }

    HRESULT Stat(STATSTG* st, DWORD) override {
        if (!st) return E_POINTER;
        std::memset(st, 0, sizeof *st);
        st->type = STGTY_STREAM;
        st->cbSize.QuadPart = GlobalSize(h_);
        return S_OK;
    }

    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            if (deleteOnRelease_) GlobalFree(h_);
            delete this;
        }
        return left;
    }

private:
    ~HGlobalStream() = default;

    HGLOBAL h_;
    bool deleteOnRelease_;
    uint64_t pos_ = 0;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // One byte at least, so that every block has an address of its own.
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(g_lock);
    blocks()[p] = Block{bytes, 0};
    return p;
}

LPVOID GlobalLock(HGLOBAL h) {
    if (!withBlock(h, [](Block& b) { ++b.locks; })) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

BOOL GlobalUnlock(HGLOBAL h) {
    BOOL stillLocked = FALSE;
    if (!withBlock(h, [&](Block& b) {
            if (b.locks > 0) --b.locks;
            stillLocked = b.locks > 0 ? TRUE : FALSE;
        })) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return stillLocked;
}

SIZE_T GlobalSize(HGLOBAL h) {
    SIZE_T size = 0;
    if (!withBlock(h, [&](Block& b) { size = b.size; })) SetLastError(ERROR_INVALID_HANDLE);
    return size;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = h ? blocks().find(h) : blocks().end();
        if (it == blocks().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return h;
        }
        blocks().erase(it);
    }
    std::free(h);
    return nullptr;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL h, BOOL deleteOnRelease, IStream** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!h) {
        // Nobody else holds this block's handle, so the stream owns it.
        h = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!h) return E_OUTOFMEMORY;
        deleteOnRelease = TRUE;
    } else if (!withBlock(h, [](Block&) {})) {
        return E_INVALIDARG;
    }
    *out = new HGlobalStream(h, deleteOnRelease != FALSE);
    return S_OK;
}
