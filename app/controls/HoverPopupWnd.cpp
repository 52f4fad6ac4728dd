#include "app/controls/HoverPopupWnd.h"

#include "chart/ui/PointerArrival.h"

HoverPopupWnd::HoverPopupWnd() : focusBefore_(::GetFocus()) {}

LRESULT HoverPopupWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        dismiss();
        bHandled = true;
        return 1;
    }
    if (uMsg == WM_MOUSELEAVE) dismiss();
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT HoverPopupWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    closeUnderStillPointer();
    bHandled = TRUE;
    return 0;
}

void HoverPopupWnd::closeUnderStillPointer() {
    if (closing_) return;
    closing_ = true;
    // The button it opened from may lie under the pointer: no reopening by itself.
    PointerArrival::popupGoing(m_hWnd);
    Close();
}

void HoverPopupWnd::dismiss() {
    const bool focused = ::GetFocus() == m_hWnd || ::IsChild(m_hWnd, ::GetFocus());
    closeUnderStillPointer();
    const HWND back = focusBefore_;
    if (focused && back && back != m_hWnd && ::IsWindow(back) && ::IsWindowVisible(back) && ::IsWindowEnabled(back))
        ::SetFocus(back);
}
