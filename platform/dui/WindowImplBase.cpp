/*
 * Provides a frameless window whose content is built from a layout. HandleMessage offers a message
 * to its On... handler, then to HandleCustomMessage, then to the paint manager and finally to
 * CWindowWnd, stopping at the first that handles it. OnCreate must run first, since it ties
 * m_PaintManager to the window and attaches the control tree that the other handlers search.
 * Clicks on the caption buttons come back through Notify and end in OnClick, which turns them into
 * a close or a system command.
 */
#include "platform/dui/WindowImplBase.h"

#include "platform/dui/ContainerUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/UIAttribute.h"

using namespace Velmor::Dui;

namespace {
// Non-client messages of framed windows; every window here is frameless, so they are never
// generated, but windows may still route them.
const UINT kNcCalcSize = 0x0083;
const UINT kNcPaint = 0x0085;
const UINT kGetMinMaxInfo = 0x0024;
}  // namespace

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::InitWindow() {}

// Takes this object off the manager's filter and notifier lists before the control tree is handed
// over for reaping.
void WindowImplBase::OnFinalMessage(HWND) {
    m_PaintManager.RemoveMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
    if (m_PaintManager.GetRoot()) m_PaintManager.ReapObjects(m_PaintManager.GetRoot());
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// True claims the click even when OnClick recognises no button name.
bool WindowImplBase::LoopDispatch(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        OnClick(msg);
        return true;
    }
    return false;
}

// Names are compared exactly, including case. The three sizing buttons send WM_SYSCOMMAND, the
// message in which OnSysCommand also swaps the maximize and restore buttons.
void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name == L"closebtn") {
        Close();
    } else if (name == L"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// Windows generates double-click messages only for window classes with this style.
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        Close();
        return TRUE;
    }
    return FALSE;
}

UILIB_RESOURCETYPE WindowImplBase::GetResourceType() const { return UILIB_FILE; }
CDuiString WindowImplBase::GetZIPFileName() const { return L""; }
LPCTSTR WindowImplBase::GetResourceID() const { return L""; }
// Passed to the builder as its callback. Null means the base class supplies no control for the
// tag.
CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

// Among key presses only Return and Escape go to ResponseDefaultKeyEvent, which closes the window
// on Escape and answers FALSE for Return.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return ResponseDefaultKeyEvent(wParam);
    return FALSE;
}

// Clearing bHandled sends the message on down the chain in HandleMessage, and the 0 returned is
// then discarded. The other handlers with this body work the same way.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// Decides which parts of the client area drag the window. HTCAPTION makes Windows treat the point
// as a title bar, while HTCLIENT lets the control there receive the mouse. bHandled stays TRUE, so
// the answer is final.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // These macros keep the sign, which matters on monitors left of or above the primary one,
    // where screen coordinates are negative.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    // Pending layout is applied first so that the lookup below works with current control
    // positions.
    m_PaintManager.UpdateLayout();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT caption = m_PaintManager.GetCaptionRect();
    // The caption's left and right are insets from the window edges, but its top and bottom are
    // plain coordinates. In a client area 800 wide, a caption of 10,0,100,32 covers x from 10 to
    // 699 and y from 0 to 31.
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        CControlUI* control = m_PaintManager.FindControl(pt);
        if (!control) return HTCAPTION;
        LPCTSTR cls = control->GetClass();
        // The class name is compared, not the interface. A control deriving from a button but
        // returning another name from GetClass drags the window instead of being clicked.
        if (!equalsNoCase(cls, L"ButtonUI") && !equalsNoCase(cls, L"OptionUI") && !equalsNoCase(cls, L"EditUI"))
            return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Closing by system command becomes WM_CLOSE, so it passes through OnClose like other close
    // requests.
    if (wParam == SC_CLOSE) {
        bHandled = TRUE;
        SendMessage(WM_CLOSE);
        return 0;
    }
    // The state is taken before the base handler runs, since a change can only be seen by
    // comparing both sides of the call. bHandled stays TRUE, so the paint manager is not offered
    // this message afterwards.
    BOOL zoomed = ::IsZoomed(m_hWnd);
    LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    // Handling the command can destroy the window, so the handle is tested before it is used
    // again.
    if (::IsWindow(m_hWnd) && ::IsZoomed(m_hWnd) != zoomed) {
        CControlUI* maxbtn = m_PaintManager.FindControl(L"maxbtn");
        CControlUI* restorebtn = m_PaintManager.FindControl(L"restorebtn");
        bool nowZoomed = ::IsZoomed(m_hWnd) != FALSE;
        // Either button may be missing from a layout. When both exist, only one is shown at a
        // time.
        if (maxbtn) maxbtn->SetVisible(!nowZoomed);
        if (restorebtn) restorebtn->SetVisible(nowZoomed);
    }
    return result;
}

// Builds the control tree and attaches it before InitWindow runs, so an override can already look
// up its controls there. Returning 0 lets window creation continue.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddMessageFilter(this);
    // The resource path is static and set only while empty, so a path chosen earlier, perhaps by
    // another window, stays in force.
    if (CPaintManagerUI::GetResourcePath().empty())
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + GetSkinFolder()).c_str());
    CDialogBuilder builder;
    CDuiString file = GetSkinFile();
    CControlUI* root = builder.Create(file.c_str(), STRINGorID(), this, &m_PaintManager);
    if (!root) {
        // A broken layout must not take the window down: it shows empty and says why.
        debugLog("window " + toUtf8(GetWindowClassName()) + ": " + builder.GetLastErrorMessage());
        root = new CContainerUI;
    }
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    SIZE size = m_PaintManager.GetInitSize();
    // Both dimensions must be positive, otherwise the window keeps the size it was created with.
    if (size.cx > 0 && size.cy > 0) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        POINT origin{rc.left, rc.top};
        // GetWindowRect reports screen coordinates, but MoveWindow expects a child's position
        // relative to its parent's client area. With the parent's client area starting at 100,50,
        // a child at screen position 130,90 must be moved to 30,40, or it would jump.
        if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &origin);
        ::MoveWindow(m_hWnd, origin.x, origin.y, size.cx, size.cy, TRUE);
    }
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// Receives messages without a case in HandleMessage as well as those whose handler passed them on.
// bHandled is FALSE on entry, so an override must set it to TRUE to stop the routing.
LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// WS_CAPTION includes the border bit, so that goes too. The clip styles keep painting out of
// sibling and child windows. The value is only returned, not applied here.
LONG WindowImplBase::GetStyle() {
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return style;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts as TRUE, so a handler that leaves it alone has consumed the message and must clear it
    // to pass the message on.
    BOOL bHandled = TRUE;
    switch (uMsg) {
        case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
        case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
        case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
        case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
        case kNcCalcSize: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
        case kNcPaint: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
        case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
        case kGetMinMaxInfo: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
        case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
        case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
        case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
        case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
        case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
        case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
        case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
        case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
        case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
        case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
        case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
        default: bHandled = FALSE; break;
    }
    if (bHandled) return lRes;
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    // The paint manager writes its answer into lRes, which counts only when it returns true.
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
