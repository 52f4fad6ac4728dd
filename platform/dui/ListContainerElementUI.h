#pragma once
// A list row made of controls, laid out left to right. A left press on the enabled row (or
// on a control inside it that does not handle the press) sends "itemclick" and selects the
// row.
//
// Threads: UI thread only.

#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/ListItemT.h"

class CListContainerElementUI : public CListItemT<CHorizontalLayoutUI> {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};
