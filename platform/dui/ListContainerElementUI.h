#pragma once
// A list row made of controls, laid out left to right. A left press on the enabled row (or
// on a control inside it that does not handle the press) sends "itemclick" and selects the
// row.
//
// Threads: UI thread only.

#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/ListInfo.h"

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;

    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;

    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;

protected:
    int m_iIndex = -1;
    IListOwnerUI* m_pOwner = nullptr;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
};
