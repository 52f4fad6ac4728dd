#pragma once
// A button with a selected state, alone or in a named group of the window.
//
// Selected(bool) sends "selectchanged" synchronously, from code as from a click, and only
// when the state really changes:
// - in a group only the newly selected option reports; its siblings are cleared first and
//   send nothing; deselecting a grouped option sends nothing;
// - an ungrouped option reports every change;
// - an option that is not in a window's tree sends nothing (it joins its group when it is
//   added to one).
// A click sends "click" first, then "selectchanged".
//
// Threads: UI thread only.

#include "platform/dui/ButtonUI.h"

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;

    LPCTSTR GetGroup() const;
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const;
    virtual void Selected(bool bSelected);

    LPCTSTR GetSelectedImage() const;
    void SetSelectedImage(LPCTSTR pStrImage);
    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor() const;
    void SetSelectedBkColor(DWORD dwBkColor);
    DWORD GetSelectedBkColor() const;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    DWORD m_dwSelectedTextColor = 0;
    DWORD m_dwSelectedBkColor = 0;
};
