#include "app/controls/HoverPopupWnd.h"

LRESULT HoverPopupWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close();
        bHandled = true;
        return 1;
    }
    if (uMsg == WM_MOUSELEAVE) Close();
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT HoverPopupWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close();
    bHandled = TRUE;
    return 0;
}
