/*
 * Ties a C++ object to a window handle and sends the window's messages to the object's virtual
 * HandleMessage. Create registers the class and passes the object as the creation parameter;
 * __WndProc picks it up at WM_NCCREATE, fills m_hWnd and stores the pointer in GWLP_USERDATA,
 * where later messages find it. WM_NCDESTROY undoes both links before OnFinalMessage runs.
 * Showing, closing, centring and setting the icon do nothing when m_hWnd is not a live window.
 */
#include "platform/dui/WindowWnd.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/Modal.h"

#include <algorithm>

CWindowWnd::CWindowWnd() = default;
CWindowWnd::~CWindowWnd() = default;

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }

LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return 0; }

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    // Registering a name that exists is allowed: class names are labels, and several
    // window classes share one.
    return ::RegisterClassExW(&wc) != 0;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
    // Turns edges into a position and size: a rectangle of 10, 20, 110, 70 becomes a window at 10,
    // 20 that is 100 wide and 50 high.
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu) {
    if (!RegisterWindowClass()) return nullptr;
    // The defaults become zeros, so a caller that gives no rectangle asks for an empty window at
    // 0, 0, not for a place and size chosen by the system.
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (cx == CW_USEDEFAULT) cx = 0;
    if (cy == CW_USEDEFAULT) cy = 0;
    ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                      CPaintManagerUI::GetInstance(), this);
    // __WndProc filled this in at WM_NCCREATE, while CreateWindowExW was still running, so
    // handlers called during creation can already use m_hWnd.
    return m_hWnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    if (!::IsWindow(m_hWnd)) return 0;
    return static_cast<UINT>(Velmor::Platform::runModalLoop(m_hWnd));
}

// Posting lets a handler close its own window and still finish, since WM_CLOSE is handled only
// after a later turn of the message loop. The code travels in wParam.
void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd)) return;
    ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd)) return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A child window has a parent and no owner, so it is centred over the parent.
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) owner = ::GetParent(m_hWnd);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi);
    RECT work = mi.rcWork;
    RECT area = work;
    // The work area is taken again from the owner's monitor, or the clamping below would pull the
    // window back to the screen it was on before.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
        ::GetMonitorInfoW(::MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &mi);
        work = mi.rcWork;
    }
    // With an area from 100 to 900 and a window 300 wide, x is 100 + (800 - 300) / 2 = 350.
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    // The near edge is applied last, so it wins when the window does not fit. In a work area from
    // 0 to 1920, a window 400 wide at 1700 moves to 1520, and one 2000 wide starts at 0.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    // Up to here x and y are screen coordinates, but SetWindowPos places a child relative to its
    // parent's client area.
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) {
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
    if (!::IsWindow(m_hWnd)) return;
    HICON icon = ::LoadIconW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(nRes));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc;
    if (!::GetClientRect(m_hWnd, &rc)) return;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height; -1 keeps
    // the value just measured.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        // The void pointer must have been made from a CWindowWnd*, as in Create. A derived class
        // with several bases may have another address, and this cast could not correct it.
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        if (!self) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object here
        // and get the default handling below.
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (uMsg == WM_NCDESTROY && self) {
            // The handler runs first because it still needs m_hWnd. The answer is kept in a local,
            // since the object may be gone once OnFinalMessage returns.
            LRESULT result = self->HandleMessage(uMsg, wParam, lParam);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            self->m_hWnd = nullptr;
            self->OnFinalMessage(hWnd);
            return result;
        }
    }
    if (self) return self->HandleMessage(uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
