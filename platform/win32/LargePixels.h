#pragma once
// Memory for pictures of megabytes (window back buffers, a chart's pictures). Fresh memory
// costs a page fault per 4 KB page on first touch, and on a virtual machine such faults are
// slow: a picture of the screen's size (8 MB) took 50 to 80 ms here before it was first
// drawn, several of them at the window's first maximised size. Pictures of 2 MB and more are
// therefore mapped aligned to 2 MB and the system asked for huge pages (one fault each 2 MB);
// smaller ones come from the heap. The memory comes zeroed either way.
//
// Threads: any.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Velmor {
namespace Platform {

// Zeroed memory for `bytes` bytes; null when there is none.
void* allocateLargePixels(size_t bytes);
// Gives back what allocateLargePixels gave for the same `bytes`.
void freeLargePixels(void* memory, size_t bytes);

// The same for containers (a window's back buffer).
template <typename T>
struct LargePixelAllocator {
    using value_type = T;
    LargePixelAllocator() = default;
    template <typename U>
    LargePixelAllocator(const LargePixelAllocator<U>&) {}
    T* allocate(size_t n) {
        void* p = allocateLargePixels(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { freeLargePixels(p, n * sizeof(T)); }
    // An element made without a value keeps the zeroed memory it lies on: filling such
    // memory with zeros again would touch, and so fault in, every page of a picture before
    // anything is drawn on it (a hidden window's back buffer may never be drawn at all).
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <typename T, typename U>
bool operator==(const LargePixelAllocator<T>&, const LargePixelAllocator<U>&) {
    return true;
}
template <typename T, typename U>
bool operator!=(const LargePixelAllocator<T>&, const LargePixelAllocator<U>&) {
    return false;
}

}  // namespace Platform
}  // namespace Velmor
