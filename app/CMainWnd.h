#pragma once
// The application's hidden window: never shown, it exists from start until the process ends
// so the process always owns a top-level window of the library.
//
// Ownership: made with `new`; deletes itself after its final message.
// Threading: UI thread only.

#include "platform/dui/WindowWnd.h"

class CMainWnd : public CWindowWnd {
public:
    LPCTSTR GetWindowClassName() const override { return L"AppMainWnd"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }

protected:
    void OnFinalMessage(HWND) override { delete this; }
};
