#pragma once
// The account bars' small popups (the spot balance and borrowing figures, the fixed-margin
// futures figures): made for the frame, opened at a screen point beside the bar's button,
// keeping the size their layout gave them, and whole on the screen: a button near the right
// or bottom edge of a monitor opens its popup as far left or up as the popup needs.
//
// Threading: UI thread only.

#include <algorithm>

#include "chart/ui/HoverPopup.h"
#include "platform/win32/win32.h"

// Where a popup of `size` that would open at `at` stands whole inside the work area of the
// monitor it opens on: moved left and up as far as it must, never past the area's left or
// top edge.
inline POINT accountBarPopupOrigin(POINT at, SIZE size) {
    const RECT wanted{at.x, at.y, at.x + size.cx, at.y + size.cy};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info)) return at;
    const RECT& work = info.rcWork;
    return POINT{std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - size.cx)),
                 std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - size.cy))};
}

// Opens the popup at `at` (or as near as keeps it whole), shown without taking the keyboard
// (a HoverPopupWnd). Null when the window could not be made.
template <class Popup>
Popup* openAccountBarPopup(HWND owner, POINT at, const wchar_t* name) {
    auto* window = new Popup("frame0");
    HWND h = window->Create(owner, name,
                            WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                            HoverPopup::kExStyle, 2, 20, 800, 200);
    if (!h) return nullptr;
    RECT rc;
    ::GetWindowRect(h, &rc);
    const SIZE size{rc.right - rc.left, rc.bottom - rc.top};
    const POINT origin = accountBarPopupOrigin(at, size);
    ::MoveWindow(h, origin.x, origin.y, size.cx, size.cy, TRUE);
    window->ShowWindow(true, false);
    return window;
}
