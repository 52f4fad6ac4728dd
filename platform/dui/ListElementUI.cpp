/*
 * Measures and paints text rows whose look comes from the owning list. Rows keep no copy of that
 * look: they ask the owner for its TListInfoUI whenever they measure or paint. Without an owner a
 * label row falls back to built-in defaults, while a multi-column row paints nothing, since the
 * column rectangles exist only in that shared info. TextColor serves both kinds of row.
 */
#include "platform/dui/ListElementUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>

using namespace Velmor::Dui;

LPCTSTR CListElementUI::GetClass() const { return _T("ListElementUI"); }

LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    // IListItemUI is a second base class, so its address can differ from this. The helper casts
    // before the pointer becomes an untyped LPVOID; returning plain this for "ListItem" would give
    // callers a wrong pointer.
    if (LPVOID item = ListItemInterface(pstrName)) return item;
    if (equalsNoCase(pstrName, _T("ListElement"))) return this;
    return CControlUI::GetInterface(pstrName);
}

SIZE CListElementUI::EstimateSize(SIZE) {
    // The row's own height wins, then the list's item height, then the height of one letter plus 8
    // pixels: a 16 pixel letter gives a 24 pixel row.
    if (m_cxyFixed.cy > 0) return m_cxyFixed;
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (info && info->nItemHeight > 0) return SIZE{m_cxyFixed.cx, info->nItemHeight};
    SIZE text = CRenderEngine::GetTextSize(m_pManager, L"X", info ? info->nFont : -1);
    return SIZE{m_cxyFixed.cx, text.cy + 8};
}

DWORD CListElementUI::TextColor() const {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    DWORD normal = info && info->dwTextColor ? info->dwTextColor
                                             : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    if (!info) return normal;
    // The order sets the priority: disabled, selected, hot, normal. A zero selected or hot colour
    // counts as unset and falls through, so a selected row under the mouse can still show the hot
    // colour.
    if (!IsEnabled()) return info->dwDisabledTextColor;
    if (m_bSelected && info->dwSelectedTextColor) return info->dwSelectedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && info->dwHotTextColor) return info->dwHotTextColor;
    return normal;
}

LPCTSTR CListLabelElementUI::GetClass() const { return _T("ListLabelElementUI"); }

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListLabelElement"))) return this;
    return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::PaintText(HDC hDC) {
    if (m_sText.empty()) return;
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // The same padding a fresh TListInfoUI has, so a row without an owner lines up like one in a
    // default list.
    RECT pad = info ? info->rcTextPadding : RECT{4, 0, 4, 0};
    RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right, m_rcItem.bottom - pad.bottom};
    int font = info ? info->nFont : -1;
    UINT style = info ? info->uTextStyle : (DT_VCENTER | DT_SINGLELINE);
    if (info && info->bShowHtml) {
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.c_str(), TextColor(), font, style);
    } else {
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText.c_str(), TextColor(), font, style);
    }
}

LPCTSTR CListTextElementUI::GetClass() const { return _T("ListTextElementUI"); }

LPVOID CListTextElementUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("ListTextElement"))) return this;
    return CListLabelElementUI::GetInterface(pstrName);
}

CDuiString CListTextElementUI::GetText(int iIndex) const {
    // Columns never given a text read as empty, the same as indexes out of range.
    if (iIndex < 0 || iIndex >= static_cast<int>(m_aTexts.size())) return CDuiString();
    return m_aTexts[static_cast<size_t>(iIndex)];
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
    // The limit is the length of rcColumn, so an accepted index can also be used in that array
    // below.
    if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS) return;
    // Grows just far enough: setting column 3 on a new row makes four entries, the first three
    // empty.
    if (static_cast<int>(m_aTexts.size()) <= iIndex) m_aTexts.resize(static_cast<size_t>(iIndex) + 1);
    CDuiString text = pstrText ? pstrText : L"";
    if (m_aTexts[static_cast<size_t>(iIndex)] == text) return;
    m_aTexts[static_cast<size_t>(iIndex)] = std::move(text);
    // Only that column's cell shows something new (a pushed price changes a few cells of a
    // row, not the row).
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // A column the list does not count has no current rectangle, so the whole row is invalidated
    // instead.
    if (info && iIndex < info->nColumns)
        InvalidatePart(RECT{info->rcColumn[iIndex].left, m_rcItem.top, info->rcColumn[iIndex].right, m_rcItem.bottom});
    else
        Invalidate();
}

void CListTextElementUI::PaintText(HDC hDC) {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (!info) return;
    DWORD color = TextColor();
    // Either count may be the smaller: a row may have fewer texts than the header has columns, or
    // texts left over beyond them.
    int columns = std::min<int>(info->nColumns, static_cast<int>(m_aTexts.size()));
    for (int i = 0; i < columns; ++i) {
        const CDuiString& text = m_aTexts[static_cast<size_t>(i)];
        if (text.empty()) continue;
        RECT rc{info->rcColumn[i].left + info->rcTextPadding.left, m_rcItem.top + info->rcTextPadding.top,
                info->rcColumn[i].right - info->rcTextPadding.right, m_rcItem.bottom - info->rcTextPadding.bottom};
        // A narrow column can be all padding: 6 pixels wide with 4 on each side leaves no room for
        // text.
        if (rc.right <= rc.left) continue;
        // A cell outside the part being painted is not laid out at all.
        const RECT cell{info->rcColumn[i].left, m_rcItem.top, info->rcColumn[i].right, m_rcItem.bottom};
        RECT shown;
        if (!IntersectRect(&shown, &cell, &m_rcPaint)) continue;
        if (info->bShowHtml) {
            CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text.c_str(), color, info->nFont, info->uTextStyle);
        } else {
            CRenderEngine::DrawText(hDC, m_pManager, rc, text.c_str(), color, info->nFont, info->uTextStyle);
        }
    }
}
