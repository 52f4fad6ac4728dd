/*
 * Implements a drop-down box and the popup that lists its items. Activate creates a CComboWnd,
 * which puts the combo's own item controls, not copies, into a temporary layout under a second
 * paint manager. While it is open the items are therefore shared, and the methods that add, remove
 * or reorder them close the popup first. The two objects point at each other through m_pWindow and
 * m_pOwner; closing returns the items, and the popup deletes itself on its final message.
 */
#include "platform/dui/ComboUI.h"

#include "platform/dui/ListElementUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/dui/WindowWnd.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

// The drop list: a popup with its own paint manager that borrows the combo's items while
// it is open and gives them back when it closes.
class CComboWnd : public CWindowWnd {
public:
    void Open(CComboUI* pOwner);
    // Gives the items back to the combo (once).
    void ReturnItems();
    LPCTSTR GetWindowClassName() const override { return _T("VelmorComboWnd"); }
    void OnFinalMessage(HWND) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CPaintManagerUI m_pm;
    CComboUI* m_pOwner = nullptr;
    CVerticalLayoutUI* m_pLayout = nullptr;
    // The selection when the list opened, which Escape goes back to.
    int m_iOldSel = -1;
    // Guards ReturnItems, which WM_CLOSE, CloseDropWindow and OnFinalMessage can all reach for the
    // same popup.
    bool m_bReturned = false;
};

void CComboWnd::Open(CComboUI* pOwner) {
    m_pOwner = pOwner;
    m_iOldSel = pOwner->GetCurSel();
    CPaintManagerUI* pm = pOwner->GetManager();
    RECT item = pOwner->GetPos();
    POINT topLeft{item.left, item.bottom};
    ::ClientToScreen(pm->GetPaintWindow(), &topLeft);
    // Starts at 2 for the layout's one-pixel inset at top and bottom. Three visible items of 20
    // give 62; a drop box height of 50 would cap that at 50, and a drop box height of 0 leaves it
    // alone.
    int height = 2;
    for (int i = 0; i < pOwner->GetCount(); ++i) {
        CControlUI* c = pOwner->GetItemAt(i);
        if (c->IsVisible()) height += c->EstimateSize(SIZE{item.right - item.left, 0}).cy;
    }
    if (pOwner->m_szDropBox.cy > 0) height = std::min<int>(height, pOwner->m_szDropBox.cy);
    int width = pOwner->m_szDropBox.cx > 0 ? pOwner->m_szDropBox.cx : item.right - item.left;
    RECT rc{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi);
    // With a work area ending at 1040, a combo from 1000 to 1024 and a height of 62, the list
    // would end at 1086, so it is moved to 938..1000.
    if (rc.bottom > mi.rcWork.bottom) {
        // Not enough room below: open above the combo.
        POINT top{item.left, item.top};
        ::ClientToScreen(pm->GetPaintWindow(), &top);
        rc.top = top.y - height;
        rc.bottom = top.y;
    }
    // WM_CREATE is handled inside this call and takes the items from m_pOwner, so the owner must
    // be set by now.
    Create(pm->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, rc);
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_SHOW);
}

void CComboWnd::ReturnItems() {
    if (m_bReturned || !m_pOwner) return;
    // Set before the work starts, so a nested call returns at once.
    m_bReturned = true;
    if (m_pLayout) m_pLayout->RemoveAll();  // not auto-destroying: the items only leave
    // Applying the combo's own manager and parent again puts the items back under it, once the
    // layout has let go of them. Because the manager is the one the combo already has,
    // CComboUI::SetManager does not call CloseDropWindow from in here.
    m_pOwner->SetManager(m_pOwner->GetManager(), m_pOwner->GetParent(), false);
    m_pOwner->SetPos(m_pOwner->GetPos());
}

void CComboWnd::OnFinalMessage(HWND) {
    ReturnItems();
    if (m_pOwner) {
        // Must be cleared before the delete below, or the combo would keep a pointer to a freed
        // window object.
        m_pOwner->m_pWindow = nullptr;
        m_pOwner->m_uButtonState &= ~UISTATE_PUSHED;
        m_pOwner->Invalidate();
    }
    delete this;
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE: {
            m_pm.Init(m_hWnd);
            m_pLayout = new CVerticalLayoutUI;
            // The combo goes on owning the items, so the layout must not delete them when it is
            // emptied.
            m_pLayout->SetAutoDestroy(false);
            m_pLayout->EnableScrollBar(true);
            m_pLayout->SetBkColor(0xFFFFFFFF);
            m_pLayout->SetBorderColor(0xFF9A9A9A);
            m_pLayout->SetBorderSize(1);
            m_pLayout->SetInset(RECT{1, 1, 1, 1});
            for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
            m_pm.AttachDialog(m_pLayout);
            return 0;
        }
        case WM_CLOSE:
            // The items go back while the window still exists; the break then lets the message
            // travel on to the base class.
            ReturnItems();
            if (m_pOwner && m_pOwner->GetManager()) m_pOwner->SetFocus();
            break;
        case WM_LBUTTONUP: {
            LRESULT lRes = 0;
            // The paint manager gets the release first, so the controls can react to it before the
            // list goes. The close is posted, not done here, so that it runs after this handler
            // has returned. A release on the scroll bar, or on no control, keeps the list open.
            m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            CControlUI* hit = m_pm.FindControl(pt);
            if (hit && !equalsNoCase(hit->GetClass(), _T("ScrollBarUI"))) PostMessage(WM_CLOSE);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                // The arrow keys change the selection at once, so cancelling means selecting the
                // old item again, while Enter only has to close. An old selection of -1 simply
                // deselects.
                if (m_pOwner && m_pOwner->GetCurSel() != m_iOldSel) m_pOwner->SelectItem(m_iOldSel, true);
                PostMessage(WM_CLOSE);
                return 0;
            }
            if (wParam == VK_RETURN) {
                PostMessage(WM_CLOSE);
                return 0;
            }
            // Other keys are replayed to the combo as its own key events, so the arrows work with
            // the list open just as with it closed.
            if (m_pOwner) {
                TEventUI event;
                event.Type = UIEVENT_KEYDOWN;
                event.chKey = static_cast<TCHAR>(wParam);
                event.wParam = wParam;
                event.lParam = lParam;
                m_pOwner->DoEvent(event);
            }
            return 0;
        case WM_KILLFOCUS:
            // wParam names the window that gains the focus; any window but this one closes the
            // list. Posting keeps the destruction out of the focus change.
            if (m_hWnd != reinterpret_cast<HWND>(wParam)) PostMessage(WM_CLOSE);
            break;
        default:
            break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

CComboUI::CComboUI() {
    m_dwBackColor = 0xFFFFFFFF;
    m_dwBorderColor = 0xFF9A9A9A;
    m_nBorderSize = 1;
    m_ListInfo.uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
}

// Returns the items while the combo is still whole, and leaves no popup behind whose m_pOwner
// points at a dead combo.
CComboUI::~CComboUI() { CloseDropWindow(); }

LPCTSTR CComboUI::GetClass() const { return _T("ComboUI"); }

LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Combo"))) return this;
    if (equalsNoCase(pstrName, _T("IListOwner"))) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

void CComboUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Has to run while m_pManager is still the old one, because ReturnItems applies that manager
    // again. The base call then sets the new one.
    if (m_pWindow && pManager != m_pManager) CloseDropWindow();
    CContainerUI::SetManager(pManager, pParent, bInit);
}

CDuiString CComboUI::GetText() const {
    CControlUI* c = GetItemAt(m_iCurSel);
    return c ? c->GetText() : CDuiString();
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseDropWindow();
    }
}

TListInfoUI* CComboUI::GetListInfo() { return &m_ListInfo; }
int CComboUI::GetCurSel() const { return m_iCurSel; }

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
    // An index past the end means the last item; clamp before comparing, so asking for it
    // again while it is selected changes nothing and reports nothing.
    if (iIndex >= GetCount() && GetCount() > 0) iIndex = GetCount() - 1;
    if (iIndex == m_iCurSel) return true;
    int oldSel = m_iCurSel;
    // A negative index is how to deselect: with item 2 selected, SelectItem(-1) clears it here,
    // then returns false below with m_iCurSel at -1 and no notification. A target that is hidden,
    // disabled or not a list item ends the same way.
    if (m_iCurSel >= 0) {
        IListItemUI* item = AsListItem(GetItemAt(m_iCurSel));
        if (!item) return false;
        item->Select(false);
        m_iCurSel = -1;
    }
    if (iIndex < 0 || GetCount() == 0) return false;
    CControlUI* control = GetItemAt(iIndex);
    if (!control || !control->IsVisible() || !control->IsEnabled()) return false;
    IListItemUI* item = AsListItem(control);
    if (!item) return false;
    m_iCurSel = iIndex;
    if (m_pWindow || bTakeFocus) control->SetFocus();
    item->Select(true);
    // m_iCurSel is already updated, so a listener that asks GetCurSel gets the new index. The last
    // argument is the previous one, -1 when nothing was selected.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurSel), oldSel);
    Invalidate();
    return true;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate() || !m_pManager || !m_pManager->GetPaintWindow()) return false;
    // An open list counts as success; a second popup would compete for the same items.
    if (m_pWindow) return true;
    m_pWindow = new CComboWnd;
    m_pWindow->Open(this);
    if (m_pWindow && !m_pWindow->GetHWND()) {
        // Creation failed: the object was never a window, so nothing else will free it.
        CComboWnd* w = m_pWindow;
        m_pWindow = nullptr;
        delete w;
        return false;
    }
    Invalidate();
    return true;
}

HWND CComboUI::GetDropWindow() const { return m_pWindow ? m_pWindow->GetHWND() : nullptr; }

void CComboUI::CloseDropWindow() {
    if (!m_pWindow) return;
    // The local copy is needed because DestroyWindow runs OnFinalMessage before it returns, which
    // clears m_pWindow and deletes the popup. w must not be used after that call.
    CComboWnd* w = m_pWindow;
    w->ReturnItems();
    HWND h = w->GetHWND();
    if (h && ::IsWindow(h)) ::DestroyWindow(h);  // OnFinalMessage frees the window object
    m_pWindow = nullptr;
}

SIZE CComboUI::GetDropBoxSize() const { return m_szDropBox; }
void CComboUI::SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
RECT CComboUI::GetTextPadding() const { return m_rcTextPadding; }
void CComboUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

// List items store their own index, so those from the changed position on must be told their new
// numbers. A negative start is taken as 0.
void CComboUI::Reindex(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i)
        if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    CloseDropWindow();
    // Remembers the control and not its number: with B selected in A, B, C, moving A to the end
    // gives B, C, A, and the lookup afterwards changes the selection from 1 to 0.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CContainerUI::SetItemIndex(pControl, iIndex)) return false;
    Reindex(0);
    if (selected) m_iCurSel = GetItemIndex(selected);
    return true;
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    CloseDropWindow();
    IListItemUI* item = AsListItem(pControl);
    // A control that is no list item is still added, only without owner or index; SelectItem later
    // refuses it.
    if (item) item->SetOwner(this);
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    Reindex(iIndex);
    // Keeps the same item selected: with 2 selected, inserting at 1 or 2 makes it 3, while
    // inserting at 3 leaves it at 2.
    if (m_iCurSel >= 0 && iIndex <= m_iCurSel) ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CloseDropWindow();
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    Reindex(iIndex);
    // Removing the selected item clears the selection without a notification. Removing an earlier
    // one shifts it: with 3 selected, taking out item 0 makes it 2.
    if (iIndex == m_iCurSel) {
        m_iCurSel = -1;
        Invalidate();
    } else if (iIndex < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropWindow();
    // Reset before the items go, so a query during the removal finds no selection instead of a
    // stale index.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // Hit tests see the combo only; its items live in the drop list.
    if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

// Goes past the container's own placing of children: the popup's layout positions the items, and
// the combo only sets its own rectangle.
void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CComboUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
                Activate();
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            }
            return;
        case UIEVENT_BUTTONUP:
            // The list opens on the press, so the release ends only the capture. The pushed bit
            // stays until OnFinalMessage clears it with the popup.
            m_uButtonState &= ~UISTATE_CAPTURED;
            return;
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_KEYDOWN:
            if (!IsEnabled()) return;
            if (event.chKey == VK_UP) {
                SelectItem(FindSelectable(m_iCurSel - 1, false));
                return;
            }
            if (event.chKey == VK_DOWN) {
                // With nothing selected m_iCurSel is -1, so Down starts its search at item 0.
                SelectItem(FindSelectable(m_iCurSel + 1, true));
                return;
            }
            break;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHot(event, m_uButtonState);
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    auto bad = [&](const char* e) { reportBadValue(GetClass(), pstrName, pstrValue, e); };
    RECT rc;
    SIZE sz;
    int n;
    DWORD color;
    if (is(L"textpadding")) {
        if (!parseRect(pstrValue, &rc)) return bad("l,t,r,b");
        SetTextPadding(rc);
    } else if (is(L"dropboxsize")) {
        if (!parseSize(pstrValue, &sz) || sz.cx < 0 || sz.cy < 0) return bad("w,h");
        SetDropBoxSize(sz);
    } else if (is(L"font") || is(L"itemfont")) {
        if (!parseInt(pstrValue, &n) || n < -1) return bad("a font index");
        // The plain name sets both the combo's own value and the list's, the item name only the
        // list's. Order therefore matters: a font given after an itemfont overwrites it. The text
        // colours below work alike.
        if (is(L"font")) m_iFont = n;
        m_ListInfo.nFont = n;
    } else if (is(L"textcolor") || is(L"itemtextcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        if (is(L"textcolor")) m_dwTextColor = color;
        m_ListInfo.dwTextColor = color;
    } else if (is(L"itemselectedbkcolor") || is(L"itemhotbkcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        if (is(L"itemselectedbkcolor")) m_ListInfo.dwSelectedBkColor = color;
        if (is(L"itemhotbkcolor")) m_ListInfo.dwHotBkColor = color;
    } else if (is(L"itemheight")) {
        if (!parseInt(pstrValue, &n) || n < 0) return bad("a size");
        m_ListInfo.nItemHeight = n;
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

// Painting as a plain control keeps the items from being drawn inside the closed combo.
void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) { CControlUI::DoPaint(hDC, rcPaint); }
void CComboUI::DoPostPaint(HDC hDC, const RECT& rcPaint) { CControlUI::DoPostPaint(hDC, rcPaint); }

void CComboUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.empty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    // The disabled colour replaces even a text colour set explicitly.
    if (!IsEnabled()) color = m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFAAAAAA;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text.c_str(), color, m_iFont, DT_VCENTER | DT_SINGLELINE | DT_LEFT |
                                                                               DT_END_ELLIPSIS);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    if ((m_uButtonState & UISTATE_HOT) && IsEnabled())
        CRenderEngine::DrawColor(hDC, m_rcPaint, 0xFFF3F8FD);
    // The arrow: a small downward triangle in the right padding, drawn as lines.
    int cx = m_rcItem.right - 10, cy = (m_rcItem.top + m_rcItem.bottom) / 2 - 2;
    DWORD color = IsEnabled() ? 0xFF555555 : 0xFFAAAAAA;
    // Each row is one pixel high and loses a pixel at either end, so the widths are 9, 7, 5 and 3,
    // centred on cx.
    for (int i = 0; i < 4; ++i) CRenderEngine::DrawColor(hDC, RECT{cx - 4 + i, cy + i, cx + 5 - i, cy + i + 1}, color);
}
