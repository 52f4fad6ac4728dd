#include "platform/dui/ScrollBarUI.h"

#include "platform/dui/ContainerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

namespace {
const int kMinThumb = 16;
}

CScrollBarUI::CScrollBarUI() {
    m_cxyFixed.cx = 10;
    m_dwBackColor = 0xFFEDEDED;
}

LPCTSTR CScrollBarUI::GetClass() const { return _T("ScrollBarUI"); }

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ScrollBar"))) return this;
    return CControlUI::GetInterface(pstrName);
}

UINT CScrollBarUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

CContainerUI* CScrollBarUI::GetOwner() const { return m_pOwner; }
void CScrollBarUI::SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
int CScrollBarUI::GetScrollRange() const { return m_nRange; }

void CScrollBarUI::SetScrollRange(int nRange) {
    m_nRange = std::max(0, nRange);
    m_nScrollPos = std::min(m_nScrollPos, m_nRange);
    Invalidate();
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }

void CScrollBarUI::SetScrollPos(int nPos) {
    nPos = std::max(0, std::min(nPos, m_nRange));
    if (nPos == m_nScrollPos) return;
    m_nScrollPos = nPos;
    Invalidate();
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }
void CScrollBarUI::SetLineSize(int nSize) { m_nLineSize = std::max(1, nSize); }
DWORD CScrollBarUI::GetThumbColor() const { return m_dwThumbColor; }
void CScrollBarUI::SetThumbColor(DWORD dwColor) { m_dwThumbColor = dwColor; }

RECT CScrollBarUI::GetThumbRect() const {
    int track = m_rcItem.bottom - m_rcItem.top;
    if (track <= 0) return m_rcItem;
    int thumb = std::max(kMinThumb, static_cast<int>(int64_t(track) * track / std::max(1, track + m_nRange)));
    thumb = std::min(thumb, track);
    int top = m_nRange > 0 ? static_cast<int>(int64_t(track - thumb) * m_nScrollPos / m_nRange) : 0;
    return RECT{m_rcItem.left, m_rcItem.top + top, m_rcItem.right, m_rcItem.top + top + thumb};
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            if (!IsEnabled() || !m_pOwner) return;
            RECT thumb = GetThumbRect();
            if (event.ptMouse.y >= thumb.top && event.ptMouse.y < thumb.bottom) {
                m_bDragging = true;
                m_nDragStartY = event.ptMouse.y;
                m_nDragStartPos = m_nScrollPos;
            } else if (event.ptMouse.y < thumb.top) {
                m_pOwner->PageUp();
            } else {
                m_pOwner->PageDown();
            }
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging && m_pOwner) {
                RECT thumb = GetThumbRect();
                int free = (m_rcItem.bottom - m_rcItem.top) - (thumb.bottom - thumb.top);
                if (free > 0) {
                    int pos = m_nDragStartPos +
                              static_cast<int>(int64_t(event.ptMouse.y - m_nDragStartY) * m_nRange / free);
                    m_pOwner->SetScrollPos(SIZE{0, pos});
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            m_bDragging = false;
            return;
        case UIEVENT_SCROLLWHEEL:
            if (m_pOwner) m_pOwner->DoEvent(event);
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    DWORD color;
    int n;
    if (std::wcscmp(pstrName, L"thumbcolor") == 0) {
        if (!parseColor(pstrValue, &color)) return reportBadValue(GetClass(), pstrName, pstrValue, "#AARRGGBB");
        SetThumbColor(color);
    } else if (std::wcscmp(pstrName, L"linesize") == 0) {
        if (!parseInt(pstrValue, &n) || n <= 0) return reportBadValue(GetClass(), pstrName, pstrValue, "a size");
        SetLineSize(n);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
    if (m_nRange <= 0) return;
    RECT thumb = GetThumbRect();
    CRenderEngine::DrawColor(hDC, RECT{thumb.left + 2, thumb.top, thumb.right - 2, thumb.bottom}, m_dwThumbColor);
}
