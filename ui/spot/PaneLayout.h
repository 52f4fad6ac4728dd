#pragma once
// Placing the child window a container shows: it fills the container's client area below
// `top` pixels (a tab strip). A container smaller than that leaves the child where it is.
//
// Threading: UI thread only.

#include "platform/win32/win32.h"

inline void fillClientArea(HWND container, HWND child, int top = 0) {
    RECT rc;
    if (!child || !::GetClientRect(container, &rc)) return;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top - top;
    if (width < 0 || height < 0) return;
    ::MoveWindow(child, rc.left, rc.top + top, width, height, TRUE);
}
