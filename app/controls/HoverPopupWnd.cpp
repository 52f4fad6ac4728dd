#include "app/controls/HoverPopupWnd.h"

#include "chart/ui/PointerArrival.h"

LRESULT HoverPopupWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        closeUnderStillPointer();
        bHandled = true;
        return 1;
    }
    if (uMsg == WM_MOUSELEAVE) Close();
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT HoverPopupWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    closeUnderStillPointer();
    bHandled = TRUE;
    return 0;
}

void HoverPopupWnd::closeUnderStillPointer() {
    // The button it opened from may lie under the pointer: no reopening by itself.
    PointerArrival::popupGoing(m_hWnd);
    Close();
}
