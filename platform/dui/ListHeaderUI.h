#pragma once
// The header of a list: a row of header items whose widths give the columns. A draggable
// item's right edge (sepwidth pixels) can be dragged to resize it; the list is then asked to
// update (NeedUpdate), so rows built from item layouts can follow.
//
// Threads: UI thread only.

#include "platform/dui/ButtonUI.h"
#include "platform/dui/HorizontalLayoutUI.h"

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
};

// A column title. It looks like a button (text, normal, hot and pushed images and colours)
// but sends no "click"; its right edge drags when it is draggable.
class CListHeaderItemUI : public CButtonUI {
public:
    CListHeaderItemUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;

    bool IsDragable() const;
    void SetDragable(bool bDragable);
    int GetSepWidth() const;
    void SetSepWidth(int iWidth);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

private:
    RECT SeparatorRect() const;
    // Whether p is on the drag separator of a draggable item.
    bool OnSeparator(POINT p) const;

    bool m_bDragable = true;
    int m_iSepWidth = 4;
    POINT m_ptLastMouse{0, 0};
};
