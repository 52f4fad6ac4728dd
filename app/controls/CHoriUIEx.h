#pragma once
// A horizontal row that behaves like a button for its window: "mouseenter", "mouseleave",
// "clickonHori" on a press or double click, and "setcursor" in place of its own cursor.
//
// Threading: UI thread only.

#include "platform/dui/HorizontalLayoutUI.h"

class CHoriUIEx : public CHorizontalLayoutUI {
public:
    // Asks for the pointer's set-cursor events, which a plain layout does not get.
    UINT GetControlFlags() const override;
    void DoEvent(TEventUI& event) override;
};
