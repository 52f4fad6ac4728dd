/*
 * Blocks a key press or release by checking a list of editing keys first and then the character
 * the key types.
 */
#include "app/PriceInput.h"

#include "platform/win32/Keyboard.h"

bool isPriceKeyBlocked(CControlUI* /*control*/, UINT message, WPARAM key) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) return false;
    // Passed before typedChar is asked, since a key such as Left types no digit or separator and
    // would be refused.
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_BACK:
        case VK_MENU:
        case VK_DELETE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_TAB:
        case VK_HOME:
        case VK_END:
            return false;
        default:
            break;
    }
    const wchar_t ch = Velmor::Platform::typedChar(static_cast<UINT>(key));
    return !((ch >= L'0' && ch <= L'9') || ch == L'.' || ch == L',');
}
