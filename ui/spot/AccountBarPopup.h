#pragma once
// The account bar's small popups: made for the frame, opened at a screen point beside the
// bar's button, keeping the size their layout gave them.
//
// Threading: UI thread only.

#include "platform/win32/win32.h"

template <class Popup>
Popup* openAccountBarPopup(HWND owner, POINT at, const wchar_t* name) {
    auto* window = new Popup("frame0");
    window->Create(owner, name, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                   WS_EX_TOPMOST, 2, 20, 800, 200);
    RECT rc;
    ::GetWindowRect(window->GetHWND(), &rc);
    ::MoveWindow(window->GetHWND(), at.x, at.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    window->ShowWindow(true, false);
    return window;
}
