#pragma once
// Buttons and options that tell their window about the pointer: "mouseenter" and
// "mouseleave" (then the usual hot tracking), and "setcursor" instead of setting the cursor
// themselves, so the window decides the cursor. The event's wParam and lParam travel with
// the notification.
//
// Threading: UI thread only.

#include "platform/dui/ButtonUI.h"
#include "platform/dui/OptionUI.h"

// Sends the pointer notifications for `control`; true when the event was set-cursor, which
// the library must not see. An entering that is no arrival of the pointer (PointerArrival)
// is not told.
bool notifyPointerEvent(CControlUI& control, TEventUI& event);

class CButtonUIEx : public CButtonUI {
public:
    void DoEvent(TEventUI& event) override;
};

class COptionUIEx : public COptionUI {
public:
    void DoEvent(TEventUI& event) override;
};
