// Thread-local slots on pthread keys. A slot index is the pthread key itself.

#include "platform/win32/win32.h"

#include <pthread.h>

#include <climits>

// Maps each call onto its pthread counterpart, so a new slot reads as null in every thread until
// that thread sets it. A key that would collide with the failure value TLS_OUT_OF_INDEXES is
// deleted again, and the other calls refuse that value.
DWORD TlsAlloc() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) return TLS_OUT_OF_INDEXES;
    if (static_cast<unsigned long>(key) >= TLS_OUT_OF_INDEXES) {
        pthread_key_delete(key);
        return TLS_OUT_OF_INDEXES;
    }
    return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD dwTlsIndex) {
    if (dwTlsIndex == TLS_OUT_OF_INDEXES) return FALSE;
    // Keys have no destructor, so whatever the stored pointers refer to is left allocated.
    return pthread_key_delete(static_cast<pthread_key_t>(dwTlsIndex)) == 0 ? TRUE : FALSE;
}

LPVOID TlsGetValue(DWORD dwTlsIndex) {
    if (dwTlsIndex == TLS_OUT_OF_INDEXES) return nullptr;
    return pthread_getspecific(static_cast<pthread_key_t>(dwTlsIndex));
}

BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
    if (dwTlsIndex == TLS_OUT_OF_INDEXES) return FALSE;
    return pthread_setspecific(static_cast<pthread_key_t>(dwTlsIndex), lpTlsValue) == 0 ? TRUE : FALSE;
}
