/*
 * Turns mouse and key events into state bits and clicks, and picks colours and images from those
 * bits when painting. DoEvent keeps the pushed and captured bits in m_uButtonState, Activate sends
 * the click notification, and the paint methods read the same bits: disabled wins over pushed,
 * pushed over hot, hot over focused. Values given to SetAttribute as strings end up in the fields
 * the setters write.
 */
#include "platform/dui/ButtonUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <cwchar>

using namespace Velmor::Dui;

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return _T("ButtonUI"); }

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Button"))) return this;
    return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : 0; }

// The base class decides first whether the control may act, and a refusal sends no click. Without
// a manager the call still returns true, with nobody notified.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Only the selected bit survives disabling. Dropping the captured bit means that a button
    // disabled while held down ignores the release, since BUTTONUP acts only when that bit is set.
    if (!IsEnabled()) m_uButtonState &= UISTATE_SELECTED;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CLabelUI::DoEvent(event);
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) {
                // Once per press: a held key's repeats (bit 30, the key was down before) do not
                // act again, or a check box held a moment flips on every repeat.
                if (!(event.lParam & (1L << 30))) Activate();
                // Returns for a repeat too, so a held Space or Enter does not reach the label's
                // handler.
                return;
            }
            break;
        // The second press of a fast pair arrives as a double click; handling it like a first
        // press lets two quick clicks activate twice.
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // Leaving the rectangle lifts only the pushed bit. Captured stays set, so moving back
            // in shows the button pushed again and a release there still counts.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (PtInRect(&m_rcItem, event.ptMouse)) {
                    m_uButtonState |= UISTATE_PUSHED;
                } else {
                    m_uButtonState &= ~UISTATE_PUSHED;
                }
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                // Both bits go before Activate runs, so code that reacts to the click finds the
                // button already released. A release outside the rectangle cancels the press.
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (PtInRect(&m_rcItem, event.ptMouse)) Activate();
            }
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHot(event, m_uButtonState);
            // Leaves by break, unlike the press cases, so the label's handler sees the event as
            // well.
            break;
        case UIEVENT_SETCURSOR:
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

LPCTSTR CButtonUI::GetNormalImage() const { return m_sNormalImage.c_str(); }
void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
    // The image setters store the string unchecked and take null as empty, which the paint code
    // reads as no image. The check by parsing happens only in SetImageAttribute.
    m_sNormalImage = pStrImage ? pStrImage : L"";
    Invalidate();
}
LPCTSTR CButtonUI::GetHotImage() const { return m_sHotImage.c_str(); }
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage ? pStrImage : L"";
    Invalidate();
}
LPCTSTR CButtonUI::GetPushedImage() const { return m_sPushedImage.c_str(); }
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
    m_sPushedImage = pStrImage ? pStrImage : L"";
    Invalidate();
}
LPCTSTR CButtonUI::GetFocusedImage() const { return m_sFocusedImage.c_str(); }
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage ? pStrImage : L"";
    Invalidate();
}
LPCTSTR CButtonUI::GetDisabledImage() const { return m_sDisabledImage.c_str(); }
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage ? pStrImage : L"";
    Invalidate();
}
// The colour setters ask for no repaint; SetAttribute does that itself after calling them.
void CButtonUI::SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; }
DWORD CButtonUI::GetHotBkColor() const { return m_dwHotBkColor; }
void CButtonUI::SetPushedBkColor(DWORD dwColor) { m_dwPushedBkColor = dwColor; }
DWORD CButtonUI::GetPushedBkColor() const { return m_dwPushedBkColor; }
void CButtonUI::SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }
DWORD CButtonUI::GetHotTextColor() const { return m_dwHotTextColor; }
void CButtonUI::SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }
DWORD CButtonUI::GetPushedTextColor() const { return m_dwPushedTextColor; }
void CButtonUI::SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; }
DWORD CButtonUI::GetFocusedTextColor() const { return m_dwFocusedTextColor; }

// The parse is only a check: spec is dropped and the string itself is kept for DrawImage. On
// failure the slot keeps its former value.
bool CButtonUI::SetImageAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString* slot) {
    TImageSpec spec;
    std::string why;
    if (!CRenderEngine::ParseImageString(pstrValue, &spec, &why)) {
        reportBadValue(GetClass(), pstrName, pstrValue, "an image");
        return false;
    }
    *slot = pstrValue;
    Invalidate();
    return true;
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The comparison is case-sensitive: "HotImage" matches nothing here and goes on to CLabelUI,
    // like any other name not listed.
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    DWORD color;
    if (is(L"normalimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sNormalImage);
    } else if (is(L"hotimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sHotImage);
    } else if (is(L"pushedimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sPushedImage);
    } else if (is(L"focusedimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sFocusedImage);
    } else if (is(L"disabledimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sDisabledImage);
    } else if (is(L"hotbkcolor") || is(L"pushedbkcolor") || is(L"hottextcolor") || is(L"pushedtextcolor") ||
               is(L"focusedtextcolor")) {
        // Returns before a setter runs, so a bad value leaves the old colour in place.
        if (!parseColor(pstrValue, &color)) return reportBadValue(GetClass(), pstrName, pstrValue, "#AARRGGBB");
        if (is(L"hotbkcolor")) SetHotBkColor(color);
        if (is(L"pushedbkcolor")) SetPushedBkColor(color);
        if (is(L"hottextcolor")) SetHotTextColor(color);
        if (is(L"pushedtextcolor")) SetPushedTextColor(color);
        if (is(L"focusedtextcolor")) SetFocusedTextColor(color);
        Invalidate();
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// A colour of 0 means not set and lets the chain move on: a button both pushed and hot that has
// only a hot colour is drawn in the hot colour.
void CButtonUI::PaintText(HDC hDC) {
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    if (!IsEnabled()) {
        color = m_dwDisabledTextColor ? m_dwDisabledTextColor
                                      : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFAAAAAA);
    } else if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) {
        color = m_dwPushedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) {
        color = m_dwHotTextColor;
    } else if (IsFocused() && m_dwFocusedTextColor) {
        color = m_dwFocusedTextColor;
    }
    DrawLabelText(hDC, m_sText, color);
}

// Images do not fall through from state to state as text colours do. A pushed button without a
// pushed image goes straight to the normal image, even when a hot one is set; so does a state
// whose DrawImage returns false.
void CButtonUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled()) {
        if (!m_sDisabledImage.empty() && DrawImage(hDC, m_sDisabledImage.c_str())) return;
    } else if (m_uButtonState & UISTATE_PUSHED) {
        // The shift leaves the alpha byte: 0x00FF0000 gives 0 and is skipped, 0x80FF0000 gives
        // 0x80 and is drawn. The colour is laid down first, so it also lies under the normal image
        // when that is the fallback.
        if (m_dwPushedBkColor >> 24) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwPushedBkColor);
        if (!m_sPushedImage.empty() && DrawImage(hDC, m_sPushedImage.c_str())) return;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (m_dwHotBkColor >> 24) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
        if (!m_sHotImage.empty() && DrawImage(hDC, m_sHotImage.c_str())) return;
    } else if (IsFocused()) {
        if (!m_sFocusedImage.empty() && DrawImage(hDC, m_sFocusedImage.c_str())) return;
    }
    if (!m_sNormalImage.empty()) DrawImage(hDC, m_sNormalImage.c_str());
}
