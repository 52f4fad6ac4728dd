/*
 * Maps a scroll range onto a track of pixels and turns presses, drags and wheel steps into scroll
 * requests to the owning container. Input does not write the bar's own position: requests go to
 * the owner, and m_nScrollPos changes only through SetScrollPos and SetScrollRange. GetThumbRect
 * works the thumb out afresh from range, position and item rectangle, so painting and hit testing
 * agree. Without an owner, presses, drags and the wheel do nothing.
 */
#include "platform/dui/ScrollBarUI.h"

#include "platform/dui/ContainerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

namespace {
// Shortest thumb in pixels, so that a very long range still leaves something to grab.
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

// A negative range counts as 0. A shrinking range pulls the position back with it: position 300
// becomes 120 when the range drops to 120. The owner is not told.
void CScrollBarUI::SetScrollRange(int nRange) {
    m_nRange = std::max(0, nRange);
    m_nScrollPos = std::min(m_nScrollPos, m_nRange);
    Invalidate();
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }

void CScrollBarUI::SetScrollPos(int nPos) {
    // Clamped before the comparison, so asking for a place past the end while already at the end
    // causes no repaint.
    nPos = std::max(0, std::min(nPos, m_nRange));
    if (nPos == m_nScrollPos) return;
    m_nScrollPos = nPos;
    Invalidate();
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }
void CScrollBarUI::SetLineSize(int nSize) { m_nLineSize = std::max(1, nSize); }
DWORD CScrollBarUI::GetThumbColor() const { return m_dwThumbColor; }
void CScrollBarUI::SetThumbColor(DWORD dwColor) { m_dwThumbColor = dwColor; }

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    // Both fixed sizes are replaced, so a thickness set earlier is lost.
    m_cxyFixed = bHorizontal ? SIZE{0, 10} : SIZE{10, 0};
    NeedParentUpdate();
}

RECT CScrollBarUI::GetThumbRect() const {
    const int start = m_bHorizontal ? m_rcItem.left : m_rcItem.top;
    int track = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
    if (track <= 0) return m_rcItem;
    // The thumb is to the track as the track is to track plus range: a track of 200 with a range
    // of 300 gives 200 * 200 / 500 = 80. The product is taken in 64 bits.
    int thumb = std::max(kMinThumb, static_cast<int>(int64_t(track) * track / std::max(1, track + m_nRange)));
    // On a track shorter than kMinThumb the thumb fills it, which keeps the free space below from
    // going negative.
    thumb = std::min(thumb, track);
    // With the thumb of 80 on a track of 200, position 150 of 300 lies 120 * 150 / 300 = 60 pixels
    // along. A range of 0 must not reach the division.
    int offset = m_nRange > 0 ? static_cast<int>(int64_t(track - thumb) * m_nScrollPos / m_nRange) : 0;
    if (m_bHorizontal) return RECT{start + offset, m_rcItem.top, start + offset + thumb, m_rcItem.bottom};
    return RECT{m_rcItem.left, start + offset, m_rcItem.right, start + offset + thumb};
}

// pos is passed on as computed, so it may lie below 0 or beyond the range.
void CScrollBarUI::ScrollOwnerTo(int pos) {
    if (!m_pOwner) return;
    const SIZE now = m_pOwner->GetScrollPos();
    m_pOwner->SetScrollPos(m_bHorizontal ? SIZE{pos, now.cy} : SIZE{0, pos});
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        // The second press of a quick pair arrives as a double click, so it has to page or grab
        // like the first.
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            if (!IsEnabled() || !m_pOwner) return;
            const RECT thumb = GetThumbRect();
            const int at = Along(event.ptMouse);
            const int thumbStart = m_bHorizontal ? thumb.left : thumb.top;
            const int thumbEnd = m_bHorizontal ? thumb.right : thumb.bottom;
            if (at >= thumbStart && at < thumbEnd) {
                // Nothing moves yet: the press only records the pixel and the scroll position that
                // later moves are measured from.
                m_bDragging = true;
                m_nDragStart = at;
                m_nDragStartPos = m_nScrollPos;
            } else if (!m_bHorizontal) {
                if (at < thumbStart) m_pOwner->PageUp();
                else m_pOwner->PageDown();
            } else {
                // A page across is the width the owner shows.
                const int page = std::max<int>(1, m_rcItem.right - m_rcItem.left);
                ScrollOwnerTo(m_nScrollPos + (at < thumbStart ? -page : page));
            }
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging && m_pOwner) {
                const RECT thumb = GetThumbRect();
                // The pixels the thumb can travel; 0 when it fills the track, and then a drag has
                // no effect.
                const int free = m_bHorizontal ? (m_rcItem.right - m_rcItem.left) - (thumb.right - thumb.left)
                                               : (m_rcItem.bottom - m_rcItem.top) - (thumb.bottom - thumb.top);
                // Measured from the press and not from the last move, so rounding does not add up.
                // With 120 free pixels and a range of 300, dragging 12 pixels adds 30 to the
                // starting position.
                if (free > 0)
                    ScrollOwnerTo(m_nDragStartPos +
                                  static_cast<int>(int64_t(Along(event.ptMouse) - m_nDragStart) * m_nRange / free));
            }
            return;
        case UIEVENT_BUTTONUP:
            m_bDragging = false;
            return;
        case UIEVENT_SCROLLWHEEL:
            // The wheel on a horizontal bar moves across; elsewhere it is the owner's.
            if (m_bHorizontal && m_pOwner)
                ScrollOwnerTo(m_nScrollPos + (LOWORD(event.wParam) == SB_LINEUP ? -m_nLineSize : m_nLineSize));
            else if (m_pOwner)
                m_pOwner->DoEvent(event);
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
        // Zero is reported here, although SetLineSize itself would raise it to 1.
        if (!parseInt(pstrValue, &n) || n <= 0) return reportBadValue(GetClass(), pstrName, pstrValue, "a size");
        SetLineSize(n);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
    // With nothing to scroll, no thumb is drawn.
    if (m_nRange <= 0) return;
    RECT thumb = GetThumbRect();
    // Narrowed by 2 pixels on each long side only, so the drawn ends match the ends that DoEvent
    // tests.
    if (m_bHorizontal) thumb = RECT{thumb.left, thumb.top + 2, thumb.right, thumb.bottom - 2};
    else thumb = RECT{thumb.left + 2, thumb.top, thumb.right - 2, thumb.bottom};
    CRenderEngine::DrawColor(hDC, thumb, m_dwThumbColor);
}
