#include "platform/dui/ListHeaderUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

namespace {
bool ptIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

LPCTSTR CListHeaderUI::GetClass() const { return _T("ListHeaderUI"); }

LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListHeader"))) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE) {
    if (m_cxyFixed.cy > 0) return m_cxyFixed;
    for (CControlUI* c : m_items)
        if (c->GetFixedHeight() > 0) return SIZE{m_cxyFixed.cx, c->GetFixedHeight()};
    return SIZE{m_cxyFixed.cx, 24};
}

CListHeaderItemUI::CListHeaderItemUI() = default;

LPCTSTR CListHeaderItemUI::GetClass() const { return _T("ListHeaderItemUI"); }

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListHeaderItem"))) return this;
    return CControlUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const {
    return (IsEnabled() && m_bDragable && m_iSepWidth != 0) ? UIFLAG_SETCURSOR : 0;
}

bool CListHeaderItemUI::IsDragable() const { return m_bDragable; }
void CListHeaderItemUI::SetDragable(bool bDragable) {
    m_bDragable = bDragable;
    if (!m_bDragable) m_uButtonState &= ~UISTATE_CAPTURED;
}
int CListHeaderItemUI::GetSepWidth() const { return m_iSepWidth; }
void CListHeaderItemUI::SetSepWidth(int iWidth) { m_iSepWidth = std::max(0, iWidth); }
void CListHeaderItemUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle | DT_SINGLELINE;
    Invalidate();
}
UINT CListHeaderItemUI::GetTextStyle() const { return m_uTextStyle; }
void CListHeaderItemUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}
DWORD CListHeaderItemUI::GetTextColor() const { return m_dwTextColor; }
void CListHeaderItemUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
int CListHeaderItemUI::GetFont() const { return m_iFont; }
RECT CListHeaderItemUI::GetTextPadding() const { return m_rcTextPadding; }
void CListHeaderItemUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
void CListHeaderItemUI::SetNormalImage(LPCTSTR pStrImage) { m_sNormalImage = pStrImage ? pStrImage : L""; }
void CListHeaderItemUI::SetHotImage(LPCTSTR pStrImage) { m_sHotImage = pStrImage ? pStrImage : L""; }
void CListHeaderItemUI::SetPushedImage(LPCTSTR pStrImage) { m_sPushedImage = pStrImage ? pStrImage : L""; }

RECT CListHeaderItemUI::SeparatorRect() const {
    return RECT{m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!IsEnabled()) return;
            if (m_bDragable && m_iSepWidth > 0 && ptIn(SeparatorRect(), event.ptMouse)) {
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
                width = std::max(width, std::max(static_cast<int>(m_cxyMin.cx), m_iSepWidth));
                if (width != GetWidth()) {
                    m_ptLastMouse.x += width - GetWidth();
                    SetFixedWidth(width);
                    // The list re-fits its rows to the header in its NeedUpdate.
                    CControlUI* list = m_pParent ? m_pParent->GetParent() : nullptr;
                    if (list) {
                        list->NeedUpdate();
                    } else if (m_pParent) {
                        m_pParent->NeedUpdate();
                    }
                }
            }
            return;
        case UIEVENT_SETCURSOR:
            if (m_bDragable && m_iSepWidth > 0 && ptIn(SeparatorRect(), event.ptMouse)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            } else {
                ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            }
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    auto bad = [&](const char* e) { reportBadValue(GetClass(), pstrName, pstrValue, e); };
    bool b;
    int n;
    DWORD color;
    RECT rc;
    if (is(L"dragable")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        SetDragable(b);
    } else if (is(L"sepwidth")) {
        if (!parseInt(pstrValue, &n) || n < 0) return bad("a size");
        SetSepWidth(n);
    } else if (is(L"align")) {
        UINT style = m_uTextStyle & ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (equalsNoCase(pstrValue, L"left")) {
            style |= DT_LEFT;
        } else if (equalsNoCase(pstrValue, L"center")) {
            style |= DT_CENTER;
        } else if (equalsNoCase(pstrValue, L"right")) {
            style |= DT_RIGHT;
        } else {
            return bad("left, center or right");
        }
        SetTextStyle(style);
    } else if (is(L"font")) {
        if (!parseInt(pstrValue, &n) || n < -1) return bad("a font index");
        SetFont(n);
    } else if (is(L"textcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        SetTextColor(color);
    } else if (is(L"textpadding")) {
        if (!parseRect(pstrValue, &rc)) return bad("l,t,r,b");
        SetTextPadding(rc);
    } else if (is(L"normalimage") || is(L"hotimage") || is(L"pushedimage")) {
        TImageSpec spec;
        std::string why;
        if (!CRenderEngine::ParseImageString(pstrValue, &spec, &why)) return bad("an image");
        if (is(L"normalimage")) SetNormalImage(pstrValue);
        if (is(L"hotimage")) SetHotImage(pstrValue);
        if (is(L"pushedimage")) SetPushedImage(pstrValue);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.empty() && DrawImage(hDC, m_sPushedImage.c_str())) {
    } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty() && DrawImage(hDC, m_sHotImage.c_str())) {
    } else if (!m_sNormalImage.empty()) {
        DrawImage(hDC, m_sNormalImage.c_str());
    }
    if (m_iSepWidth > 0)
        CRenderEngine::DrawColor(hDC, RECT{m_rcItem.right - 1, m_rcItem.top + 3, m_rcItem.right, m_rcItem.bottom - 3},
                                 0xFFD0D0D0);
}

void CListHeaderItemUI::PaintText(HDC hDC) {
    if (m_sText.empty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText.c_str(), color, m_iFont, m_uTextStyle);
}
