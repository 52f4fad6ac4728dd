#pragma once
// Controls of the chart's small windows that tell their window about the pointer, so the
// window decides what hovering means (opening a popup, lighting a row): "mouseenter",
// "mouseleave" and "setcursor" (instead of setting the cursor themselves); the row also
// sends "clickonHori" when it is pressed or double-clicked. Their layout class names:
// "VQButton" and "ButtonEx" (a button), "VQOption" (an option), "VQHorizontalLayout" (a row).
//
// Threading: UI thread only.

#include "platform/dui/ButtonUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/OptionUI.h"

class CPointerButtonUI : public CButtonUI {
public:
    void DoEvent(TEventUI& event) override;
};

class CPointerOptionUI : public COptionUI {
public:
    void DoEvent(TEventUI& event) override;
};

class CPointerRowUI : public CHorizontalLayoutUI {
public:
    // Asks for the set-cursor events, which a plain layout does not get.
    UINT GetControlFlags() const override;
    void DoEvent(TEventUI& event) override;
};

// A new control of one of the classes above by its layout name (any case), or null.
CControlUI* createPointerControl(LPCTSTR className);
