#pragma once
// What the popups that open beside a control as the pointer comes over it share: the chart's
// period popup, indicator picker and coin list, and (through HoverPopupWnd) the account bars'
// figures and the futures display settings. Such a popup is made never to be activated
// (kExStyle): what the trader types keeps going where it went, into an order window's edit say,
// and a click inside the popup takes no keyboard either. From its making until it closes it is
// one of the open popups (OpenPopups), so Esc in any window of the program closes it first and
// goes no further, and a press anywhere else in the program closes it; it also closes when the
// pointer leaves it. Closed under a resting pointer, the control under it is told of no arrival
// (PointerArrival): the control it opened from does not open it again by itself.
//
// Ownership: a member of the popup's window object, which deletes itself after its final
// message; leaving the open popups goes with it.
// Threading: UI thread only.

#include "platform/dui/UIlib.h"

class HoverPopup {
public:
    // The extended style such a popup's window is made with.
    static constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;

    explicit HoverPopup(CWindowWnd& window) : window_(window) {}
    ~HoverPopup();
    HoverPopup(const HoverPopup&) = delete;
    HoverPopup& operator=(const HoverPopup&) = delete;

    // The window is made (from its InitWindow or OnCreate): from now on it is open.
    void opened();
    // Closes the window (on the loop's next turn).
    void close();
    // The window's message filter passes each message here: the pointer leaving closes it.
    // The message goes on.
    void filter(UINT uMsg);

private:
    CWindowWnd& window_;
    HWND hwnd_ = nullptr;
    bool closing_ = false;
};
