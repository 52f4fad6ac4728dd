/*
 * Holds the style of one run of text and paints it. Setters store a value and invalidate the
 * control, and SetAttribute parses markup strings into calls to those same setters. Painting
 * starts in PaintText, which picks the colour, and continues in DrawLabelText, which works out the
 * rectangle and passes it to the render engine.
 */
#include "platform/dui/LabelUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <cwchar>

using namespace Velmor::Dui;

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return _T("LabelUI"); }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Label"))) return this;
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
    // DT_SINGLELINE is put back whatever the caller passes, so no style set here can make the
    // label wrap.
    m_uTextStyle = uStyle | DT_SINGLELINE;
    Invalidate();
}
UINT CLabelUI::GetTextStyle() const { return m_uTextStyle; }

void CLabelUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
    m_dwDisabledTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
int CLabelUI::GetFont() const { return m_iFont; }
RECT CLabelUI::GetTextPadding() const { return m_rcTextPadding; }

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

bool CLabelUI::IsShowHtml() const { return m_bShowHtml; }

void CLabelUI::SetShowHtml(bool bShowHtml) {
    if (m_bShowHtml == bShowHtml) return;
    m_bShowHtml = bShowHtml;
    Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    // Reports the value and returns void, so each branch can leave with "return bad(...)" before
    // its setter runs. A value that does not parse therefore keeps the previous setting.
    auto bad = [&](const char* expected) { reportBadValue(GetClass(), pstrName, pstrValue, expected); };
    DWORD color;
    RECT rc;
    int n;
    bool b;
    // The align parsers work on this copy; the member changes only through SetTextStyle, after a
    // successful parse.
    UINT style = m_uTextStyle;
    if (is(L"align")) {
        if (!parseAlign(pstrValue, &style)) return bad("left, center or right");
        SetTextStyle(style);
    } else if (is(L"valign")) {
        if (!parseVAlign(pstrValue, &style)) return bad("top, vcenter or bottom");
        SetTextStyle(style);
    } else if (is(L"endellipsis")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        SetTextStyle(b ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS));
    } else if (is(L"font")) {
        // -1 is allowed because it is also the initial value of m_iFont, meaning no font was
        // chosen; anything lower is refused.
        if (!parseInt(pstrValue, &n) || n < -1) return bad("a font index");
        SetFont(n);
    } else if (is(L"textcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        SetTextColor(color);
    } else if (is(L"disabledtextcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        SetDisabledTextColor(color);
    } else if (is(L"textpadding")) {
        if (!parseRect(pstrValue, &rc)) return bad("l,t,r,b");
        SetTextPadding(rc);
    } else if (is(L"showhtml")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        SetShowHtml(b);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CLabelUI::DrawLabelText(HDC hDC, const CDuiString& text, DWORD color) {
    if (text.empty()) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    // Padding can use up the whole item: 20 pixels wide with 12 on each side gives left 12 and
    // right 8, so nothing is drawn.
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (m_bShowHtml) {
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text.c_str(), color, m_iFont, m_uTextStyle);
    } else {
        CRenderEngine::DrawText(hDC, m_pManager, rc, text.c_str(), color, m_iFont, m_uTextStyle);
    }
}

void CLabelUI::PaintText(HDC hDC) {
    // A stored colour of 0 means "not set". The window's default is used then, or a built-in
    // opaque colour while the label has no manager.
    DWORD normal = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    DWORD disabled = m_dwDisabledTextColor
                         ? m_dwDisabledTextColor
                         : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFAAAAAA);
    DrawLabelText(hDC, m_sText, IsEnabled() ? normal : disabled);
}
