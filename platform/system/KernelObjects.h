#pragma once
// Handles of kernel objects (internal). A file handle carries its descriptor in the handle
// value itself (tag bit 1), so files can be opened without allocating, as the crash path
// needs; other objects are heap records checked against a table.

#include "platform/system/system.h"

#include <cstdint>
#include <string>

namespace Velmor {
namespace Platform {
namespace detail {

inline HANDLE fileHandle(int fd) { return reinterpret_cast<HANDLE>((static_cast<uintptr_t>(fd) << 4) | 1u); }
inline bool isFileHandle(HANDLE h) {
    return h && h != INVALID_HANDLE_VALUE && (reinterpret_cast<uintptr_t>(h) & 0xF) == 1u;
}
inline int fileDescriptor(HANDLE h) { return static_cast<int>(reinterpret_cast<uintptr_t>(h) >> 4); }

// Named mutexes (NamedMutex.cpp).
bool closeMutexHandle(HANDLE h);

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
