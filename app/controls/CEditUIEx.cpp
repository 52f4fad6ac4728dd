/*
 * Asks the native edit window, which exists only at times, for the selection.
 */
#include "app/controls/CEditUIEx.h"

DWORD CEditUIEx::getSelection() {
    HWND native = GetNativeEditHWND();
    if (!native) return 0;
    return static_cast<DWORD>(::SendMessageW(native, EM_GETSEL, 0, 0));
}
