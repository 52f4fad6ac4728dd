// Compiled-in resources: FindResourceW, LoadResource, SizeofResource, LockResource.

#include "platform/win32/Resources.h"

#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Velmor {
namespace Platform {

namespace {

struct Record {
    const void* data;
    size_t size;
};

// Integer types become "#<n>", named ones upper case, so that "png" finds "PNG".
std::wstring typeKey(LPCWSTR type) {
    if (IS_INTRESOURCE(type)) return L"#" + std::to_wstring(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(type)));
    std::wstring key;
    for (const wchar_t* p = type; *p; ++p) key += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
    return key;
}

struct Registry {
    std::mutex lock;
    std::map<std::pair<std::wstring, WORD>, std::unique_ptr<Record>> byName;
    std::set<const Record*> live;  // what a handle may point at

    const Record* check(const void* h) {
        std::lock_guard<std::mutex> g(lock);
        auto r = static_cast<const Record*>(h);
        return live.count(r) ? r : nullptr;
    }
};

Registry& registry() {
    static Registry* r = new Registry;  // used by static initialisers and until exit
    return *r;
}

}  // namespace

void registerResource(LPCWSTR type, WORD id, const void* data, size_t size) {
    if (!type || (!data && size)) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto& slot = r.byName[std::make_pair(typeKey(type), id)];
    if (slot) {
        // Replaced: the old record stays valid for handles already given out.
        slot->data = data;
        slot->size = size;
        return;
    }
    slot = std::make_unique<Record>(Record{data, size});
    r.live.insert(slot.get());
}

ResourceRegistrar::ResourceRegistrar(const ResourceEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) registerResource(entries[i].type, entries[i].id, entries[i].data, entries[i].size);
}

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!type || !IS_INTRESOURCE(name)) {
        // Only numeric ids are compiled in.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(std::make_pair(typeKey(type), static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))));
    if (it == r.byName.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(it->second.get());
}

// The resource's data handle is its record: the bytes are static, there is nothing to load.
HGLOBAL LoadResource(HMODULE, HRSRC res) { return registry().check(res) ? static_cast<HGLOBAL>(res) : nullptr; }

DWORD SizeofResource(HMODULE, HRSRC res) {
    const Record* r = registry().check(res);
    return r ? static_cast<DWORD>(r->size) : 0;
}

LPVOID LockResource(HGLOBAL data) {
    const Record* r = registry().check(data);
    return r ? const_cast<void*>(r->data) : nullptr;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
