/*
 * Runs a list control whose base layout has two children, a header and a body, with the rows
 * living in the body. Row calls on the list are forwarded to the body, while the list keeps the
 * selected index, the settings its rows share and the offset across. Layout enters through
 * CListUI::SetPos, which settles that offset and places both children; the body then shifts its
 * rows by the same offset. If the rows' room changes outside such a pass, the body calls back and
 * the list lays itself out again. Inserting or removing a row renumbers the rows first and
 * corrects the selected index after.
 */
#include "platform/dui/ListUI.h"

#include "platform/dui/LayoutMath.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ScrollBarUI.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

// The result is null both for a null control and for one that does not answer to "ListItem", so
// callers need one test for either case.
IListItemUI* AsListItem(CControlUI* control) {
    return control ? static_cast<IListItemUI*>(control->GetInterface(_T("ListItem"))) : nullptr;
}

CListBodyUI::CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}
LPCTSTR CListBodyUI::GetClass() const { return _T("ListBodyUI"); }

// The base layout settles each row's top and bottom; the second walk only replaces left and right.
// With content from 0 to 300, columns 500 wide and an offset of 120, every visible non-floating
// row spans -120 to 380.
void CListBodyUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    if (!m_pOwner) return;
    const RECT content = ContentRect();
    // Rows that came or went show or hide the vertical bar: how far the columns scroll
    // across follows the room the rows have.
    if (content.right - content.left != m_iRowsWidth) {
        // The width starts at -1, so the first layout only records it and does not call the owner.
        const bool before = m_iRowsWidth >= 0;
        // Stored before the owner is told: its new layout comes back into this method and must
        // find the width unchanged.
        m_iRowsWidth = content.right - content.left;
        if (before) m_pOwner->RowsWidthChanged();
    }
    const int width = std::max<int>(content.right - content.left, m_pOwner->GetColumnsWidth());
    const int left = content.left - m_pOwner->GetScrollPos().cx;
    // The columns fit and nothing is scrolled, so the base layout's rectangles already hold.
    if (width == content.right - content.left && left == content.left) return;
    for (CControlUI* row : m_items) {
        if (!row->IsVisible() || row->IsFloat()) continue;
        const RECT r = row->GetPos();
        row->SetPos(RECT{left, r.top, left + width, r.bottom}, bNeedInvalidate);
    }
}

CListUI::CListUI() {
    m_pHeader = new CListHeaderUI;
    m_pList = new CListBodyUI(this);
    m_pList->EnableScrollBar(true);
    // The calls name the base class because the list's own AddAt treats a control as a row or a
    // header part and would not insert these two as children.
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    CVerticalLayoutUI::AddAt(m_pList, 1);
    // The bar is not added as a child, so the list must do for it what a container does for its
    // children: delete it, pass it the manager, hit-test it, place it and paint it.
    m_pHorizontalScrollBar = new CScrollBarUI;
    m_pHorizontalScrollBar->SetHorizontal(true);
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetLineSize(40);
    m_pHorizontalScrollBar->SetVisible(false);
}

CListUI::~CListUI() { delete m_pHorizontalScrollBar; }

LPCTSTR CListUI::GetClass() const { return _T("ListUI"); }

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("List"))) return this;
    // The cast matters: IListOwnerUI is the second base, so its address differs from that of the
    // list, and a plain "this" turned into a void pointer would be read wrongly as that interface.
    if (equalsNoCase(pstrName, _T("IListOwner"))) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }
CListHeaderUI* CListUI::GetHeader() const { return m_pHeader; }
CContainerUI* CListUI::GetList() const { return m_pList; }
TListInfoUI* CListUI::GetListInfo() { return &m_ListInfo; }
int CListUI::GetCurSel() const { return m_iCurSel; }

// Asking for the current index succeeds at once and sends nothing. Otherwise the old row is
// released before the new one is checked, so a negative index, or a row that is missing, hidden,
// disabled or unwilling, leaves the selection at -1 and returns false.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == m_iCurSel) return true;
    int oldSel = m_iCurSel;
    if (m_iCurSel >= 0) {
        if (IListItemUI* item = AsListItem(GetItemAt(m_iCurSel))) item->Select(false);
        m_iCurSel = -1;
    }
    if (iIndex < 0) return false;
    CControlUI* control = GetItemAt(iIndex);
    if (!control || !control->IsVisible() || !control->IsEnabled()) return false;
    IListItemUI* item = AsListItem(control);
    if (!item) return false;
    // Set before the row is told, so code reached from Select already sees the new index; it is
    // taken back if the row refuses.
    m_iCurSel = iIndex;
    if (!item->Select(true)) {
        m_iCurSel = -1;
        return false;
    }
    if (bTakeFocus) control->SetFocus();
    EnsureVisible(m_iCurSel);
    // Sent last, when the index, focus and scroll position are settled, because the handler runs
    // inside this call. Going from row 2 to row 5 sends 5 and 2.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurSel), oldSel);
    return true;
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* row = GetItemAt(iIndex);
    if (!row) return;
    RECT body = m_pList->GetPos();
    RECT rc = row->GetPos();
    if (rc.top >= body.top && rc.bottom <= body.bottom) return;
    // Moves just far enough to bring the nearer edge in. With a body from 100 to 300, a row at 310
    // to 330 gives 30, and one at 80 to 100 gives -20.
    int dy = rc.top < body.top ? rc.top - body.top : rc.bottom - body.bottom;
    Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    SIZE pos = m_pList->GetScrollPos();
    m_pList->SetScrollPos(SIZE{pos.cx + dx, pos.cy + dy});
}

CControlUI* CListUI::GetItemAt(int iIndex) const { return m_pList->GetItemAt(iIndex); }
int CListUI::GetItemIndex(CControlUI* pControl) const { return m_pList->GetItemIndex(pControl); }

bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int old = m_pList->GetItemIndex(pControl);
    if (old < 0 || !m_pList->SetItemIndex(pControl, iIndex)) return false;
    CControlUI* selected = nullptr;
    // Non-null only if the moved row is the selected one; its new index is then known without a
    // search.
    if (m_iCurSel >= 0) selected = (old == m_iCurSel) ? pControl : nullptr;
    Reindex(0);
    if (selected) m_iCurSel = iIndex;
    else if (m_iCurSel >= 0) {
        // Another row moved, which can shift the selected one by a place, so it is found again by
        // its own flag. With row 3 selected, moving row 1 to 5 leaves the selection at 2.
        for (int i = 0; i < GetCount(); ++i)
            if (IListItemUI* item = AsListItem(GetItemAt(i)))
                if (item->IsSelected()) m_iCurSel = i;
    }
    return true;
}

int CListUI::GetCount() const { return m_pList->GetCount(); }

// Gives a row its owner and, if it has no fixed height of its own, the list's item height. This
// happens only on insertion, so rows already in the list are not given a later "itemheight" here.
void CListUI::PrepareRow(CControlUI* pControl) {
    if (IListItemUI* item = AsListItem(pControl)) item->SetOwner(this);
    if (m_ListInfo.nItemHeight > 0 && pControl->GetFixedHeight() == 0)
        pControl->SetFixedHeight(m_ListInfo.nItemHeight);
}

// Each row stores its own index. Rows before "from" have not moved, so the walk starts there, or
// at 0 for a negative value.
void CListUI::Reindex(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i)
        if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
}

bool CListUI::Add(CControlUI* pControl) {
    if (!pControl) return false;
    if (pControl->GetInterface(_T("ListHeader"))) {
        if (m_pHeader != pControl) {
            // Base class calls again, since the list's own versions look among the rows. Index 0
            // keeps the new header above the body.
            CVerticalLayoutUI::RemoveAt(CVerticalLayoutUI::GetItemIndex(m_pHeader));
            m_pHeader = static_cast<CListHeaderUI*>(pControl);
            CVerticalLayoutUI::AddAt(m_pHeader, 0);
        }
        return true;
    }
    if (pControl->GetInterface(_T("ListHeaderItem"))) return m_pHeader->Add(pControl);
    return AddAt(pControl, GetCount());
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl) return false;
    // Header parts go to Add and the index is ignored. Add tests for the same two interfaces
    // before it calls back here, so the two methods cannot call each other endlessly.
    if (pControl->GetInterface(_T("ListHeader")) || pControl->GetInterface(_T("ListHeaderItem"))) return Add(pControl);
    PrepareRow(pControl);
    if (!m_pList->AddAt(pControl, iIndex)) return false;
    Reindex(iIndex);
    // An insertion at or before the selected row pushes it down one place: with 3 selected,
    // inserting at 1 gives 4, while inserting at 4 leaves 3.
    if (m_iCurSel >= 0 && iIndex <= m_iCurSel) ++m_iCurSel;
    return true;
}

// The header itself cannot be removed this way; its items are removed from the header, and
// anything else has to be a row in the body.
bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    if (pControl == m_pHeader) return false;
    if (pControl && pControl->GetInterface(_T("ListHeaderItem"))) return m_pHeader->Remove(pControl, bDoNotDestroy);
    int index = m_pList->GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
    Reindex(iIndex);
    if (iIndex == m_iCurSel && m_iCurSel >= 0) {
        // Cleared first, because the following row may now have the same index: SelectItem would
        // take it for already selected and return early. It also makes the reported old index -1.
        m_iCurSel = -1;
        int next = -1;
        int count = GetCount();
        if (count > 0) {
            // Removing the last of five rows passes index 4 with four rows left, so the search
            // starts at 3.
            int start = std::min(iIndex, count - 1);
            // The row now at the removed index, else the nearest one before it, else after.
            next = m_pList->FindSelectable(start, false);
            if (iIndex < count && GetItemAt(iIndex)->IsVisible() && GetItemAt(iIndex)->IsEnabled()) next = iIndex;
        }
        if (next >= 0) SelectItem(next);
    } else if (iIndex < m_iCurSel) {
        // A row before the selected one went, so the same row is now one place up; nothing is
        // sent, as the selection itself has not changed.
        --m_iCurSel;
    }
    return true;
}

// Only the rows go; the header and its columns stay. The selection is dropped without a
// notification from here.
void CListUI::RemoveAll() {
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

// The two directions have different keepers: the offset across belongs to the list, because the
// header shares it, and the offset down belongs to the body.
SIZE CListUI::GetScrollPos() const { return SIZE{m_iScrollX, m_pList->GetScrollPos().cy}; }
SIZE CListUI::GetScrollRange() const { return SIZE{m_iScrollRangeX, m_pList->GetScrollRange().cy}; }

void CListUI::SetScrollPos(SIZE szPos) {
    // Held between 0 and the range: with a range of 200, a request for 250 gives 200 and one for
    // -10 gives 0.
    const int x = std::max(0, std::min<int>(szPos.cx, m_iScrollRangeX));
    if (x != m_iScrollX) {
        m_iScrollX = x;
        m_pHorizontalScrollBar->SetScrollPos(x);
        // A full layout is what moves the header and the rows, and it reads m_iScrollX, so the new
        // value has to be stored before this.
        SetPos(m_rcItem, true);
        Invalidate();
    }
    m_pList->SetScrollPos(SIZE{0, szPos.cy});
}
void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }

int CListUI::GetColumnsWidth() const {
    if (!m_pHeader->IsVisible()) return 0;
    int width = 0, shown = 0;
    for (int i = 0; i < m_pHeader->GetCount(); ++i) {
        CControlUI* item = m_pHeader->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        const RECT pad = item->GetPadding();
        // A column without a fixed width counts with its minimum. Columns of 100 and 150 without
        // padding, a gap of 2 and header insets of 4 on either side come to 260.
        width += std::max(item->GetFixedWidth(), item->GetMinWidth()) + pad.left + pad.right;
        ++shown;
    }
    if (shown > 1) width += m_pHeader->GetChildPadding() * (shown - 1);
    const RECT inset = m_pHeader->GetInset();
    return width + inset.left + inset.right;
}

void CListUI::RowsWidthChanged() {
    // Within the list's own layout the change is already taken into account.
    if (!m_bLayingOut) SetPos(m_rcItem, true);
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // While this is set, RowsWidthChanged does nothing, so a vertical bar that appears during the
    // passes below cannot start a layout inside this one.
    m_bLayingOut = true;
    const int columns = GetColumnsWidth();
    const int bar = m_pHorizontalScrollBar->GetFixedHeight();
    const RECT inset = m_rcInset;
    // The bar shows where the columns are wider than the rows have room for (the rows lose
    // the vertical bar's width when it shows): laid out once without it, and again with it
    // when that was wrong.
    bool across = columns > (rc.right - rc.left) - inset.left - inset.right;
    for (int pass = 0; pass < 2; ++pass) {
        // The header and the body stand above the bar.
        m_rcInset.bottom = inset.bottom + (across ? bar : 0);
        CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
        // The inset was enlarged only so that the base layout would leave a strip for the bar. It
        // is put back at once, or the strip would grow with every layout.
        m_rcInset = inset;
        const RECT body = m_pList->GetPos();
        const CScrollBarUI* vertical = m_pList->GetVerticalScrollBar();
        // Example: content 400 wide, columns 395, a vertical bar 16 wide. The first guess is no
        // bar across, but the rows have only 384, so the range is 11 and a second pass makes room
        // for the bar.
        const int rows = (body.right - body.left) - (vertical && vertical->IsVisible() ? vertical->GetFixedWidth() : 0);
        const int range = std::max(0, columns - rows);
        // A list that has grown may have less to scroll: an offset of 120 with a range now of 50
        // becomes 50. The rows were placed with the old offset, which is why this too asks for
        // another pass.
        const int x = std::min(m_iScrollX, range);
        const bool again = (range > 0) != across || x != m_iScrollX;
        m_iScrollRangeX = range;
        m_iScrollX = x;
        across = range > 0;
        // The loop ends after two passes at the latest, so two bars that depend on each other
        // cannot keep the layout going.
        if (!again) break;
    }
    // Measured with the true inset, so its bottom edge includes the strip kept free for the bar.
    const RECT content{rc.left + inset.left, rc.top + inset.top, rc.right - inset.right, rc.bottom - inset.bottom};
    m_pHorizontalScrollBar->SetVisible(across);
    m_pHorizontalScrollBar->SetScrollRange(m_iScrollRangeX);
    m_pHorizontalScrollBar->SetScrollPos(m_iScrollX);
    if (across) m_pHorizontalScrollBar->SetPos(RECT{content.left, content.bottom - bar, content.right, content.bottom});
    // The base layout gave the header only the width of the list. It is widened to hold its
    // columns and moved left by the offset the rows use, so that headings stay above their cells.
    if (m_pHeader->IsVisible() && (across || m_iScrollX > 0)) {
        const RECT h = m_pHeader->GetPos();
        const int left = content.left - m_iScrollX;
        m_pHeader->SetPos(RECT{left, h.top, left + std::max<int>(columns, h.right - h.left), h.bottom}, bNeedInvalidate);
    }
    m_bLayingOut = false;
    // Columns come from the header items, laid out across the list even when the header is
    // hidden.
    int n = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    m_ListInfo.nColumns = n;
    if (m_pHeader->IsVisible()) {
        // Read only after the header was shifted above, so the column rectangles include the
        // offset across.
        for (int i = 0; i < n; ++i) m_ListInfo.rcColumn[i] = m_pHeader->GetItemAt(i)->GetPos();
        return;
    }
    // With the header hidden its items have no usable positions, so their fixed, minimum and
    // maximum widths are shared out over the body's width.
    std::vector<LayoutSlot> slots;
    for (int i = 0; i < n; ++i) {
        CControlUI* item = m_pHeader->GetItemAt(i);
        slots.push_back(LayoutSlot{item->GetFixedWidth(), item->GetMinWidth(), item->GetMaxWidth()});
    }
    RECT body = m_pList->GetPos();
    std::vector<int> widths = distributeSizes(slots, body.right - body.left);
    int x = body.left;
    for (int i = 0; i < n; ++i) {
        // Columns follow each other without gaps: widths of 100 and 200 from a left edge of 10
        // give 10 to 110 and 110 to 310. Only left and right carry meaning, as top and bottom are
        // equal.
        m_ListInfo.rcColumn[i] = RECT{x, body.top, x + widths[static_cast<size_t>(i)], body.top};
        x += widths[static_cast<size_t>(i)];
    }
}

void CListUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pHorizontalScrollBar->SetManager(pManager, this, false);
    CVerticalLayoutUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CListUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // The data is a point only in a hit test, so the flag has to be checked before the cast. The
    // bar is asked first; if it finds nothing, the search goes on in the children.
    if ((uFlags & UIFIND_HITTEST) && IsVisible() && m_pHorizontalScrollBar->IsVisible() &&
        PtInRect(&m_pHorizontalScrollBar->GetPos(), *static_cast<POINT*>(pData)))
        if (CControlUI* r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags)) return r;
    return CVerticalLayoutUI::FindControl(Proc, pData, uFlags);
}

void CListUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    CVerticalLayoutUI::DoPaint(hDC, rcPaint);
    // Painted after the children so that the bar lies on top of them.
    if (m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        switch (event.chKey) {
            case VK_UP:
                // The search starts beside the current row, backwards for false and forwards for
                // true. With nothing selected, Down starts at row 0, since -1 + 1 is 0.
                SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), true);
                return;
            case VK_DOWN:
                SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), true);
                return;
            case VK_HOME:
                SelectItem(m_pList->FindSelectable(0, true), true);
                return;
            case VK_END:
                SelectItem(m_pList->FindSelectable(GetCount() - 1, false), true);
                return;
            default:
                break;
        }
    }
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        // The wheel belongs to the body, which does the scrolling of the rows.
        m_pList->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

// Attribute names must match exactly. A value that does not parse is reported and the method
// returns before the repaint; names not handled here go to the base class.
void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    auto bad = [&](const char* e) { reportBadValue(GetClass(), pstrName, pstrValue, e); };
    bool b;
    int n;
    DWORD color;
    RECT rc;
    if (is(L"header")) {
        if (equalsNoCase(pstrValue, L"hidden")) {
            m_pHeader->SetVisible(false);
        } else if (equalsNoCase(pstrValue, L"visible") || equalsNoCase(pstrValue, L"true")) {
            m_pHeader->SetVisible(true);
        } else {
            return bad("hidden or visible");
        }
    } else if (is(L"itemheight")) {
        if (!parseInt(pstrValue, &n) || n < 0) return bad("a size");
        m_ListInfo.nItemHeight = n;
    } else if (is(L"showhtml")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        m_ListInfo.bShowHtml = b;
    } else if (is(L"vscrollbar")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        m_pList->EnableScrollBar(b);
    } else if (is(L"itemfont")) {
        if (!parseInt(pstrValue, &n) || n < -1) return bad("a font index");
        m_ListInfo.nFont = n;
    } else if (is(L"itemalign")) {
        if (!parseAlign(pstrValue, &m_ListInfo.uTextStyle)) return bad("left, center or right");
    } else if (is(L"itemtextpadding")) {
        if (!parseRect(pstrValue, &rc)) return bad("l,t,r,b");
        m_ListInfo.rcTextPadding = rc;
    } else if (is(L"itemtextcolor") || is(L"itembkcolor") || is(L"itemselectedtextcolor") ||
               is(L"itemselectedbkcolor") || is(L"itemhottextcolor") || is(L"itemhotbkcolor") ||
               is(L"itemdisabledtextcolor") || is(L"itemlinecolor")) {
        // All eight colours share one parse, and the name is then matched again to choose the
        // field.
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        if (is(L"itemtextcolor")) m_ListInfo.dwTextColor = color;
        if (is(L"itembkcolor")) m_ListInfo.dwBkColor = color;
        if (is(L"itemselectedtextcolor")) m_ListInfo.dwSelectedTextColor = color;
        if (is(L"itemselectedbkcolor")) m_ListInfo.dwSelectedBkColor = color;
        if (is(L"itemhottextcolor")) m_ListInfo.dwHotTextColor = color;
        if (is(L"itemhotbkcolor")) m_ListInfo.dwHotBkColor = color;
        if (is(L"itemdisabledtextcolor")) m_ListInfo.dwDisabledTextColor = color;
        if (is(L"itemlinecolor")) m_ListInfo.dwLineColor = color;
    } else {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
    Invalidate();
}
