#pragma once
// A window object: registers its class (GetWindowClassName, GetClassStyle), creates the
// window with itself as the procedure's object and routes every message to HandleMessage.
// OnFinalMessage runs after WM_NCDESTROY whatever HandleMessage answered; the object may
// delete itself there (the window layer never touches it afterwards).
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const;
    operator HWND() const;

    bool RegisterWindowClass();
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);

    // SW_SHOWNORMAL when taking focus, SW_SHOWNOACTIVATE when not, SW_HIDE when hiding.
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Shows the window, disables the owner and runs a nested loop until the window is
    // destroyed; answers the code of the Close() that ended it.
    UINT ShowModal();
    // Posts WM_CLOSE(nRet).
    void Close(UINT nRet = IDOK);
    // Over the owner when it is visible and not minimised, else in the middle of the
    // monitor's work area; then kept inside the work area.
    void CenterWindow();
    void SetIcon(UINT nRes);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
