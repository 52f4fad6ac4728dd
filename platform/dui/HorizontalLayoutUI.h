#pragma once
// Children left to right with childpadding between them: fixed widths first, the rest
// shared equally (within min/max widths); each child's height is its fixed height or the
// full height, from the top.
//
// Threads: UI thread only.

#include "platform/dui/ContainerUI.h"

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};
