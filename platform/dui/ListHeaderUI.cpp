/*
 * Measures the header row and runs the column titles, including resizing by drag. A press on the
 * separator sets UISTATE_CAPTURED and remembers the mouse position; each move then turns the
 * distance into a new fixed width and asks the list to update, until the release clears the flag.
 * A press elsewhere on the title sets UISTATE_PUSHED instead, which affects only its look.
 */
#include "platform/dui/ListHeaderUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

LPCTSTR CListHeaderUI::GetClass() const { return _T("ListHeaderUI"); }

LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListHeader"))) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE) {
    if (m_cxyFixed.cy > 0) return m_cxyFixed;
    // Without a height of its own the header takes that of the first item with a fixed height,
    // even if a later one is taller; 24 is the last resort.
    for (CControlUI* c : m_items)
        if (c->GetFixedHeight() > 0) return SIZE{m_cxyFixed.cx, c->GetFixedHeight()};
    return SIZE{m_cxyFixed.cx, 24};
}

CListHeaderItemUI::CListHeaderItemUI() { m_rcTextPadding = RECT{2, 0, 2, 0}; }

LPCTSTR CListHeaderItemUI::GetClass() const { return _T("ListHeaderItemUI"); }

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListHeaderItem"))) return this;
    return CButtonUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const {
    // The conditions match those of OnSeparator, plus being enabled, so the flag is given only
    // while a drag could start.
    return (IsEnabled() && m_bDragable && m_iSepWidth != 0) ? UIFLAG_SETCURSOR : 0;
}

// A column title is not a command: pressing it only changes its look.
bool CListHeaderItemUI::Activate() { return CControlUI::Activate(); }

bool CListHeaderItemUI::IsDragable() const { return m_bDragable; }
void CListHeaderItemUI::SetDragable(bool bDragable) {
    m_bDragable = bDragable;
    // Ends a drag in progress. The mouse-move branch tests only the captured flag, so it would
    // otherwise go on resizing.
    if (!m_bDragable) m_uButtonState &= ~UISTATE_CAPTURED;
}
int CListHeaderItemUI::GetSepWidth() const { return m_iSepWidth; }
void CListHeaderItemUI::SetSepWidth(int iWidth) { m_iSepWidth = std::max(0, iWidth); }

RECT CListHeaderItemUI::SeparatorRect() const {
    // The strip lies inside the item: for an item from 0 to 100 and a width of 4, x from 96 to 99
    // hits it, as PtInRect leaves out the right edge.
    return RECT{m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
}

bool CListHeaderItemUI::OnSeparator(POINT p) const {
    if (!m_bDragable || m_iSepWidth <= 0) return false;
    const RECT sep = SeparatorRect();
    return PtInRect(&sep, p);
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        // A double click counts as a press, so a quick second press on the separator also starts a
        // drag.
        case UIEVENT_DBLCLICK:
            if (!IsEnabled()) return;
            if (OnSeparator(event.ptMouse)) {
                m_uButtonState |= UISTATE_CAPTURED;
                m_ptLastMouse = event.ptMouse;
            } else {
                m_uButtonState |= UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~UISTATE_CAPTURED;
                if (m_pParent) m_pParent->NeedParentUpdate();
            } else if (m_uButtonState & UISTATE_PUSHED) {
                m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uButtonState & UISTATE_CAPTURED) {
                int width = GetWidth() + (event.ptMouse.x - m_ptLastMouse.x);
                // The column never gets narrower than its separator, which leaves the strip there
                // to be grabbed again.
                width = std::max(width, std::max(static_cast<int>(m_cxyMin.cx), m_iSepWidth));
                if (width != GetWidth()) {
                    // The anchor moves by the width actually applied, not by the mouse distance.
                    // With width 50, minimum 40 and the mouse going from 100 to 80, the anchor
                    // becomes 90, so the column grows again only once the mouse passes 90. This
                    // must run before SetFixedWidth, while GetWidth still gives the old width.
                    m_ptLastMouse.x += width - GetWidth();
                    SetFixedWidth(width);
                    // The list re-fits its rows to the header in its NeedUpdate.
                    CControlUI* list = m_pParent ? m_pParent->GetParent() : nullptr;
                    // The item's parent is the header and the list is one level above; a header
                    // without a parent is updated itself.
                    if (list) {
                        list->NeedUpdate();
                    } else if (m_pParent) {
                        m_pParent->NeedUpdate();
                    }
                }
            }
            return;
        case UIEVENT_SETCURSOR:
            if (OnSeparator(event.ptMouse)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            } else {
                ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            }
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHot(event, m_uButtonState);
            return;
        default:
            break;
    }
    // Goes straight to the label's handler and skips CButtonUI, so the button's own event handling
    // does not run for a title.
    CLabelUI::DoEvent(event);
}

void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    bool b;
    int n;
    if (std::wcscmp(pstrName, L"dragable") == 0) {
        if (!parseBool(pstrValue, &b)) return reportBadValue(GetClass(), pstrName, pstrValue, "true or false");
        SetDragable(b);
    } else if (std::wcscmp(pstrName, L"sepwidth") == 0) {
        if (!parseInt(pstrValue, &n) || n < 0) return reportBadValue(GetClass(), pstrName, pstrValue, "a size");
        SetSepWidth(n);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    // The visible line is one pixel wide whatever the separator width, and a width of 0 removes
    // both line and drag strip. It is drawn after the button's image so that the image cannot
    // cover it.
    if (m_iSepWidth > 0)
        CRenderEngine::DrawColor(hDC, RECT{m_rcItem.right - 1, m_rcItem.top + 3, m_rcItem.right, m_rcItem.bottom - 3},
                                 0xFFD0D0D0);
}
