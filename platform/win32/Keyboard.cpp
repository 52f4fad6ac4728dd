// Key translation (TranslateMessage). The window half adds key state and the full map.

#include "platform/win32/win32.h"

BOOL TranslateMessage(const MSG* lpMsg) {
    (void)lpMsg;
    return FALSE;
}
