#pragma once
// A list: a header (its items' widths give the columns) over a scrolling body of rows.
// Items, counts and indexes refer to the rows.
//
// Columns wider than the list keep their widths: the header and the rows then scroll across
// together, with a bar along the list's bottom (dragged, clicked beside its thumb for a page,
// or turned with the wheel over it), so that no column is cut off at the list's edge.
//
// Selection follows the rows:
// - SelectItem(i, takeFocus) sends "itemselect" (wParam new index, lParam old index)
//   synchronously, only when the index changes; without takeFocus the focus stays put.
// - RemoveAt(i) with i < cursel moves the selection down by one; with i == cursel the row
//   now at i (else the nearest selectable row before it, else the first after) becomes
//   selected with "itemselect" (old index -1), or the selection becomes -1 when none is left.
// - AddAt(i) with i <= cursel moves the selection up by one.
//
// Threads: UI thread only.

#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListElementUI.h"
#include "platform/dui/ListHeaderUI.h"
#include "platform/dui/ListInfo.h"
#include "platform/dui/VerticalLayoutUI.h"

class CListUI;

// The rows' container inside a list.
class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* pOwner);
    LPCTSTR GetClass() const override;
    CListUI* GetOwner() const { return m_pOwner; }
    // Lays the rows out, as wide as the columns and scrolled across with the header.
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;

private:
    CListUI* m_pOwner;
    int m_iRowsWidth = -1;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    ~CListUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CListHeaderUI* GetHeader() const;
    CContainerUI* GetList() const;
    TListInfoUI* GetListInfo() override;

    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE szPos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    // The bar along the bottom, shown while the columns are wider than the list.
    CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    // How wide the shown header's columns are together (0 with the header hidden).
    int GetColumnsWidth() const;
    // The body's: its rows have another width (the vertical bar came or went).
    void RowsWidthChanged();

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    void Reindex(int from);
    void PrepareRow(CControlUI* pControl);

    CListHeaderUI* m_pHeader;
    CListBodyUI* m_pList;
    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
    CScrollBarUI* m_pHorizontalScrollBar;
    int m_iScrollX = 0;
    int m_iScrollRangeX = 0;
    bool m_bLayingOut = false;
};
