#pragma once
// A drop-down list. Its items are list label elements (name and text). A click opens the
// drop list, an owned popup (WS_POPUP, WS_EX_TOOLWINDOW) below the combo showing the items;
// a click there selects (sending "itemselect") and closes it, and so do Esc and the loss
// of focus.
//
// SelectItem(i, takeFocus) sends "itemselect" (wParam new index, lParam old index)
// synchronously and only when the index changes; without takeFocus the focus stays put.
//
// Threads: UI thread only.

#include "platform/dui/ContainerUI.h"
#include "platform/dui/ListInfo.h"

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
    friend class CComboWnd;

public:
    CComboUI();
    ~CComboUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;

    CDuiString GetText() const override;
    void SetEnabled(bool bEnable = true) override;
    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    // Opens the drop list.
    bool Activate() override;
    // The open drop list's window, or NULL.
    HWND GetDropWindow() const;
    void CloseDropWindow();
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);

    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DoPostPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

private:
    void Reindex(int from);

    CComboWnd* m_pWindow = nullptr;
    int m_iCurSel = -1;
    RECT m_rcTextPadding{4, 0, 20, 0};
    SIZE m_szDropBox{0, 150};
    UINT m_uButtonState = 0;
    DWORD m_dwTextColor = 0;
    int m_iFont = -1;
    TListInfoUI m_ListInfo;
};
