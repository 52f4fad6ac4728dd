#pragma once
// A scroll bar owned by a container: a track and a thumb that can be dragged, a click on the
// track pages, the wheel scrolls lines. Vertical unless made horizontal (a list whose columns
// are wider than it has one along its bottom); a horizontal bar moves the owner's scroll
// position across and keeps its position down.
//
// Threads: UI thread only.

#include "platform/dui/ControlUI.h"

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* pOwner);
    int GetScrollRange() const;
    void SetScrollRange(int nRange);
    int GetScrollPos() const;
    void SetScrollPos(int nPos);
    int GetLineSize() const;
    void SetLineSize(int nSize);
    DWORD GetThumbColor() const;
    void SetThumbColor(DWORD dwColor);
    RECT GetThumbRect() const;
    bool IsHorizontal() const { return m_bHorizontal; }
    // A horizontal bar is 10 pixels high and takes the width it is given.
    void SetHorizontal(bool bHorizontal);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

private:
    CContainerUI* m_pOwner = nullptr;
    int m_nRange = 0;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    DWORD m_dwThumbColor = 0xFFB8B8B8;
    // The owner scrolled to pos along the bar.
    void ScrollOwnerTo(int pos);
    // Where p lies along the bar.
    int Along(POINT p) const { return m_bHorizontal ? p.x : p.y; }

    bool m_bHorizontal = false;
    bool m_bDragging = false;
    int m_nDragStart = 0;
    int m_nDragStartPos = 0;
};
