#pragma once
// A vertical scroll bar owned by a container: a track and a thumb that can be dragged, a
// click on the track pages, the wheel scrolls lines.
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

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

private:
    CContainerUI* m_pOwner = nullptr;
    int m_nRange = 0;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    DWORD m_dwThumbColor = 0xFFB8B8B8;
    bool m_bDragging = false;
    int m_nDragStartY = 0;
    int m_nDragStartPos = 0;
};
