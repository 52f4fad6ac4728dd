#pragma once
// Base of the program's small popups that open beside a control as the pointer comes over it
// (the account bars' balance, borrowing and fixed-margin figures, the futures display
// settings): a HoverPopup. Made with HoverPopup::kExStyle, such a popup never takes the
// keyboard; Esc in any window of the program closes it first and goes no further, and a press
// anywhere else in the program or the pointer leaving it closes it.
//
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"
#include "chart/ui/HoverPopup.h"

class HoverPopupWnd : public OWindowImplBase {
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    HoverPopup hoverPopup{*this};
};
