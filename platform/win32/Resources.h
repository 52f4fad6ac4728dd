#pragma once
// The program's compiled-in resources (pictures and icons looked up by id and type, as
// FindResourceW does). Each executable registers its own from generated sources made by
// velmor_add_resources (this folder's CMakeLists.txt); tests register what they need.
//
// Threads: registration runs during static initialisation or on the UI thread; look-ups
// from any thread. The bytes are never copied and must outlive the process (static data).

#include "platform/win32/win32.h"

#include <cstddef>

namespace Velmor {
namespace Platform {

// Registers (or replaces) resource id of the given type. Types compare without regard to
// case, as Windows compares them; an integer type (MAKEINTRESOURCE) is a type of its own.
void registerResource(LPCWSTR type, WORD id, const void* data, size_t size);

// Registers every entry of a generated table when constructed (one static object per
// generated source).
struct ResourceEntry {
    const wchar_t* type;
    WORD id;
    const unsigned char* data;
    size_t size;
};
struct ResourceRegistrar {
    ResourceRegistrar(const ResourceEntry* entries, size_t count);
};

}  // namespace Platform
}  // namespace Velmor
