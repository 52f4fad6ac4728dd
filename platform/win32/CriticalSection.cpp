// Critical sections: re-entrant locks (the SQLite connection lock is entered again by the
// thread that holds it). The spin count is accepted and ignored.

#include "platform/win32/win32.h"

#include <mutex>

namespace {
std::recursive_mutex* impl(LPCRITICAL_SECTION cs) { return static_cast<std::recursive_mutex*>(cs->impl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { cs->impl = new std::recursive_mutex; }

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
    InitializeCriticalSection(cs);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { impl(cs)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return impl(cs)->try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { impl(cs)->unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    delete impl(cs);
    cs->impl = nullptr;
}
