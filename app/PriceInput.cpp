#include "app/PriceInput.h"

namespace {

bool keyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool isDigitKey(WPARAM key) { return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9); }

}  // namespace

bool isPriceKeyBlocked(CControlUI* /*control*/, UINT message, WPARAM key) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) return false;
    if (isDigitKey(key)) return keyHeld(VK_SHIFT);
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
        case VK_OEM_PERIOD:
        case VK_DECIMAL:
        case VK_OEM_COMMA:
            return false;
        default:
            return true;
    }
}
