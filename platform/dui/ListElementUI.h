#pragma once
// Rows of text: the base element (index, owner, selection, hot state, "itemclick" on a left
// press), the label element (one text; the combo's items) and the text element (one text
// per header column, with the list markup when the list shows it).
//
// Threads: UI thread only.

#include "platform/dui/ControlUI.h"
#include "platform/dui/ListItemT.h"

#include <vector>

class CListElementUI : public CListItemT<CControlUI> {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;

protected:
    DWORD TextColor() const;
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
