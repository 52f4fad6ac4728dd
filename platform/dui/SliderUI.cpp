/*
 * Keeps a whole number between a minimum and a maximum and lets the mouse move it along a
 * horizontal track. GetThumbRect turns the value into pixels and GetValueAtPoint turns pixels back
 * into a value; both leave half a thumb free at each end, so they must change together. A press
 * captures the slider, moves follow the pointer while captured, and the release ends the capture
 * and may notify. The setters keep minimum <= value <= maximum and notify nobody.
 */
#include "platform/dui/SliderUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>
#include <string>

using namespace Velmor::Dui;

CSliderUI::CSliderUI() { m_dwBackColor = 0; }

LPCTSTR CSliderUI::GetClass() const { return _T("SliderUI"); }

LPVOID CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Slider"))) return this;
    return CControlUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

// Disabling in mid-drag drops the capture, so the later release sends no notification; the value
// reached so far stays.
void CSliderUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

int CSliderUI::GetMinValue() const { return m_nMin; }

// A minimum above the maximum pushes the maximum up: with 0 to 100 and value 40, a minimum of 150
// makes all three 150.
void CSliderUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    m_nValue = std::max(m_nValue, m_nMin);
    Invalidate();
}

int CSliderUI::GetMaxValue() const { return m_nMax; }

void CSliderUI::SetMaxValue(int nMax) {
    // Here the minimum wins: with a minimum of 20, asking for a maximum of 10 gives 20.
    m_nMax = std::max(nMax, m_nMin);
    m_nValue = std::min(m_nValue, m_nMax);
    Invalidate();
}

int CSliderUI::GetValue() const { return m_nValue; }

void CSliderUI::SetValue(int nValue) {
    nValue = std::max(m_nMin, std::min(nValue, m_nMax));
    // Compared after clamping, so a value beyond the end repaints only if the slider was not
    // already there.
    if (nValue == m_nValue) return;
    m_nValue = nValue;
    Invalidate();
}

SIZE CSliderUI::GetThumbSize() const { return m_szThumb; }
void CSliderUI::SetThumbSize(SIZE szXY) {
    m_szThumb = szXY;
    Invalidate();
}
LPCTSTR CSliderUI::GetThumbImage() const { return m_sThumbImage.c_str(); }
void CSliderUI::SetThumbImage(LPCTSTR pStrImage) {
    m_sThumbImage = pStrImage ? pStrImage : L"";
    Invalidate();
}

// The left edge travels the width less one thumb. For a width of 210, a thumb of 10 and values 0
// to 100, value 25 lies 200 * 25 / 100 = 50 pixels from the left. An empty range keeps the thumb
// at the left end and avoids dividing by zero.
RECT CSliderUI::GetThumbRect() const {
    int width = m_rcItem.right - m_rcItem.left;
    int range = m_nMax - m_nMin;
    int x = m_rcItem.left +
            (range > 0 ? static_cast<int>(int64_t(width - m_szThumb.cx) * (m_nValue - m_nMin) / range) : 0);
    int y = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - m_szThumb.cy) / 2;
    return RECT{x, y, x + m_szThumb.cx, y + m_szThumb.cy};
}

int CSliderUI::GetValueAtPoint(POINT pt) const {
    int half = m_szThumb.cx / 2;
    // The right end is tested first, so on a control narrower than its thumb a point that meets
    // both tests gives the maximum.
    if (pt.x >= m_rcItem.right - half) return m_nMax;
    if (pt.x <= m_rcItem.left + half) return m_nMin;
    int span = (m_rcItem.right - m_rcItem.left) - m_szThumb.cx;
    if (span <= 0) return m_nMin;
    // Undoes GetThumbRect, measured at the thumb's centre: in the example there, a point 55 pixels
    // in gives 100 * (55 - 5) / 200 = 25.
    return m_nMin + static_cast<int>(int64_t(m_nMax - m_nMin) * (pt.x - m_rcItem.left - half) / span);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!IsEnabled()) return;
            m_uButtonState |= UISTATE_CAPTURED;
            // Must be saved before the next line jumps to the pointer, or a plain click on the
            // track would look like no change on release.
            m_nValueAtPress = m_nValue;
            // Written directly and not through SetValue, as GetValueAtPoint already answers within
            // the limits.
            m_nValue = GetValueAtPoint(event.ptMouse);
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            // Moves without a press before them only pass over the control and change nothing.
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_nValue = GetValueAtPoint(event.ptMouse);
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~UISTATE_CAPTURED;
                m_nValue = GetValueAtPoint(event.ptMouse);
                Invalidate();
                // Sent last, when the value is final and the capture is gone, so a handler sees
                // the finished state. Dragging away and back to the old value sends nothing.
                if (m_nValue != m_nValueAtPress && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
            }
            return;
        case UIEVENT_SETCURSOR:
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    int n;
    SIZE sz;
    DWORD color;
    // Each attribute takes effect at once, so order matters: from the default 0 to 100, value 150
    // given before max 200 is cut to 100.
    if (is(L"min") || is(L"max") || is(L"value")) {
        if (!parseInt(pstrValue, &n)) return reportBadValue(GetClass(), pstrName, pstrValue, "a number");
        if (is(L"min")) SetMinValue(n);
        if (is(L"max")) SetMaxValue(n);
        if (is(L"value")) SetValue(n);
    } else if (is(L"thumbsize")) {
        if (!parseSize(pstrValue, &sz) || sz.cx < 0 || sz.cy < 0)
            return reportBadValue(GetClass(), pstrName, pstrValue, "w,h");
        SetThumbSize(sz);
    } else if (is(L"thumbimage")) {
        TImageSpec spec;
        std::string why;
        // Parsed only to check the syntax; the text itself is stored and spec is dropped.
        if (!CRenderEngine::ParseImageString(pstrValue, &spec, &why))
            return reportBadValue(GetClass(), pstrName, pstrValue, "an image");
        SetThumbImage(pstrValue);
    } else if (is(L"forecolor") || is(L"thumbcolor")) {
        if (!parseColor(pstrValue, &color)) return reportBadValue(GetClass(), pstrName, pstrValue, "#AARRGGBB");
        if (is(L"forecolor")) m_dwForeColor = color;
        if (is(L"thumbcolor")) m_dwThumbColor = color;
        Invalidate();
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    RECT thumb = GetThumbRect();
    int mid = (m_rcItem.top + m_rcItem.bottom) / 2;
    int half = m_szThumb.cx / 2;
    // Inset by half a thumb, so the bar runs between the thumb's centres at the minimum and the
    // maximum. It is 4 pixels high.
    RECT track{m_rcItem.left + half, mid - 2, m_rcItem.right - half, mid + 2};
    CRenderEngine::DrawColor(hDC, track, 0xFFD6D6D6);
    // The part already covered, drawn over the track up to the thumb's centre.
    CRenderEngine::DrawColor(hDC, RECT{track.left, track.top, thumb.left + half, track.bottom}, m_dwForeColor);
    if (!m_sThumbImage.empty()) {
        // The dest part of an image is relative to the control, while the thumb rectangle is not,
        // so the control's corner is subtracted.
        RECT rel{thumb.left - m_rcItem.left, thumb.top - m_rcItem.top, thumb.right - m_rcItem.left,
                 thumb.bottom - m_rcItem.top};
        std::wstring dest = L"dest='" + std::to_wstring(rel.left) + L"," + std::to_wstring(rel.top) + L"," +
                            std::to_wstring(rel.right) + L"," + std::to_wstring(rel.bottom) + L"'";
        // If the picture cannot be drawn, the plain coloured thumb below takes its place.
        if (DrawImage(hDC, m_sThumbImage.c_str(), dest.c_str())) return;
    }
    CRenderEngine::DrawColor(hDC, thumb, IsEnabled() ? m_dwThumbColor : 0xFFAAAAAA);
}
