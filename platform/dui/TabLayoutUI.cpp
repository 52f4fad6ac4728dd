/*
 * Tracks the selected page by index and switches visibility to match. Inserting or removing a page
 * in front of the selected one shifts m_iCurSel so that it still names the same control. A
 * selectedid beyond the pages present waits in m_iInitialSel until AddAt fills that index.
 */
#include "platform/dui/TabLayoutUI.h"

#include "platform/dui/UIAttribute.h"

#include <cwchar>

using namespace Velmor::Dui;

LPCTSTR CTabLayoutUI::GetClass() const { return _T("TabLayoutUI"); }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("TabLayout"))) return this;
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // An insertion at or before the selected page pushes it one place on: with page 1 selected,
    // inserting at 0 makes it page 2.
    if (m_iCurSel >= iIndex && m_iCurSel >= 0) ++m_iCurSel;
    int wanted = m_iInitialSel >= 0 ? m_iInitialSel : 0;
    // With selectedid 2 given in advance, the pages added at 0 and 1 stay hidden and the third
    // becomes current.
    if (m_iCurSel < 0 && GetItemIndex(pControl) == wanted) {
        m_iCurSel = wanted;
        m_iInitialSel = -1;
        pControl->SetVisible(true);
    } else {
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (iIndex == m_iCurSel) {
        // Cleared first because SelectItem returns early when the index is unchanged. Removing
        // selected page 1 of 3 selects index 1 again, and its new occupant would otherwise stay
        // hidden.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(iIndex < GetCount() ? iIndex : GetCount() - 1);
    } else if (iIndex < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

bool CTabLayoutUI::SelectItem(int iIndex) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == iIndex);
    NeedParentUpdate();
    return true;
}

// A negative index from GetItemIndex is refused by the other overload.
bool CTabLayoutUI::SelectItem(CControlUI* pControl) { return SelectItem(GetItemIndex(pControl)); }

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"selectedid") == 0) {
        int n;
        if (!parseInt(pstrValue, &n) || n < 0) return reportBadValue(GetClass(), pstrName, pstrValue, "an index");
        if (n < GetCount()) {
            SelectItem(n);
        } else {
            m_iInitialSel = n;
        }
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}
