#pragma once
// Children top to bottom with childpadding between them: fixed heights first, the rest
// shared equally (within min/max heights); each child's width is its fixed width or the
// full width, from the left. With a vertical scroll bar, children that need more height
// than there is scroll.
//
// Threads: UI thread only.

#include "platform/dui/ContainerUI.h"

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};
