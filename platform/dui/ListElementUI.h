#pragma once
// Rows of text: the base element (index, owner, selection, hot state, "itemclick" on a left
// press), the label element (one text; the combo's items) and the text element (one text
// per header column, with the list markup when the list shows it).
//
// Threads: UI thread only.

#include "platform/dui/ControlUI.h"
#include "platform/dui/ListInfo.h"

#include <vector>

class CListElementUI : public CControlUI, public IListItemUI {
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

    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;

protected:
    DWORD TextColor() const;

    int m_iIndex = -1;
    IListOwnerUI* m_pOwner = nullptr;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
};

class CListLabelElementUI : public CListElementUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void PaintText(HDC hDC) override;
};

class CListTextElementUI : public CListLabelElementUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    CDuiString GetText(int iIndex) const;
    void SetText(int iIndex, LPCTSTR pstrText);
    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;

    void PaintText(HDC hDC) override;

private:
    std::vector<CDuiString> m_aTexts;
};
