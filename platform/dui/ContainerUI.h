#pragma once
// A control that holds others. Removing a child takes it out of the tree at once (no
// look-up finds it, it gets no events and is not painted); the object itself is deleted
// after the message being handled has finished, so a handler may remove the control that
// sent it. The caller must not use a removed pointer again.
//
// The plain container gives each visible child its inset rectangle minus the child's
// padding; the layouts refine that. A container with a vertical scroll bar scrolls its
// children when they need more height than it has.
//
// Threads: UI thread only.

#include "platform/dui/ControlUI.h"

#include <vector>

class CScrollBarUI;

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    virtual CControlUI* GetItemAt(int iIndex) const;
    virtual int GetItemIndex(CControlUI* pControl) const;
    virtual bool SetItemIndex(CControlUI* pControl, int iIndex);
    virtual int GetCount() const;
    virtual bool Add(CControlUI* pControl);
    virtual bool AddAt(CControlUI* pControl, int iIndex);
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false);
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false);
    virtual void RemoveAll();

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool bAuto);
    // The first visible, enabled child at or after (bForward) / at or before iIndex, then
    // the other way; -1 when there is none.
    virtual int FindSelectable(int iIndex, bool bForward = true) const;

    // The first control named pstrName in this subtree (depth-first, document order).
    CControlUI* FindSubControl(LPCTSTR pstrSubControlName);

    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE szPos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;

    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

protected:
    // The rectangle children are laid out in: the item less the inset (and the scroll bar).
    RECT ContentRect() const;
    virtual void SetFloatPos(int iIndex);
    // Shows or hides the vertical scroll bar for a content height of cyRequired in rc.
    void ProcessScrollBar(RECT rc, int cyRequired);
    void DetachChild(CControlUI* pControl, bool bDestroy);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    CScrollBarUI* m_pVerticalScrollBar = nullptr;
    int m_iScrollY = 0;
    int m_iScrollRange = 0;
};
