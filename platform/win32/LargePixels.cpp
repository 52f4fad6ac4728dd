#include "platform/win32/LargePixels.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace Velmor {
namespace Platform {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;

size_t pages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

}  // namespace

void* allocateLargePixels(size_t bytes) {
    if (bytes < kHugePage) return std::calloc(bytes ? bytes : 1, 1);
    // Mapped with room to start on a 2 MB boundary; what lies before and after goes back.
    const size_t length = pages(bytes);
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // A system without huge pages (or with them off) refuses: plain pages then.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    // Fresh pages may lie where an ended thread's stack was; AddressSanitizer can still hold
    // that stack's poison for them (nothing without it).
    ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(aligned), length);
    return reinterpret_cast<void*>(aligned);
}

void freeLargePixels(void* memory, size_t bytes) {
    if (!memory) return;
    if (bytes < kHugePage)
        std::free(memory);
    else
        ::munmap(memory, pages(bytes));
}

}  // namespace Platform
}  // namespace Velmor
