#pragma once
// Base of the small popups that open beside a control, often as the pointer comes over it
// (the account bars' balance, borrowing and fixed-margin figures, the futures display
// settings). Shown with the focus, such a popup closes when the pointer leaves it, on Esc, and
// when it loses the focus (a click anywhere else): the pointer and the keyboard each dismiss
// it, and Esc closes the popup alone, never reaching the window under it. Dismissed by Esc or
// by the pointer leaving, it gives the focus back to the window that had it before (an order
// window being typed in, say), not to its owner.
//
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"

class HoverPopupWnd : public OWindowImplBase {
public:
    HoverPopupWnd();
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // Closes without the pointer moving: the control under it is told of no arrival.
    void closeUnderStillPointer();
    // Esc or the pointer leaving: closes and hands the focus back.
    void dismiss();

    // Where the focus was as the popup was made, before it took it.
    const HWND focusBefore_;
    bool closing_ = false;
};
