/*
 * Shows each window message to the HoverPopup before the base class handles it, and calls opened()
 * only after the base class has done its own creation work.
 */
#include "app/controls/HoverPopupWnd.h"

LRESULT HoverPopupWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    hoverPopup.filter(uMsg);
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT HoverPopupWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT result = OWindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    hoverPopup.opened();
    return result;
}
