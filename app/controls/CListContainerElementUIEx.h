#pragma once
// A list row built from controls whose presses become notifications: a left or right press
// sends "itemclick", a double click "itemdbclick"; either selects the enabled row. A
// disabled row stays silent.
//
// Threading: UI thread only.

#include "platform/dui/ListContainerElementUI.h"

class CListContainerElementUIEx : public CListContainerElementUI {
public:
    void DoEvent(TEventUI& event) override;
};
