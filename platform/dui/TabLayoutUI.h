#pragma once
// Pages on top of each other: only the selected child is visible, and it fills the inset
// rectangle (less its padding).
//
// Threads: UI thread only.

#include "platform/dui/ContainerUI.h"

class CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const;
    virtual bool SelectItem(int iIndex);
    bool SelectItem(CControlUI* pControl);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    int m_iCurSel = -1;
    int m_iInitialSel = -1;  // "selectedid" given before the pages were added
};
