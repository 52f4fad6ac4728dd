#pragma once
// The program's own control classes, by the class names its layouts use (compared without
// regard to case): "VQList", "VQListEx", "VQListContainerElementEx", "SliderEx", "VQButton",
// "VQOption", "CGifUI", "EditEx", "LabelEx", "ButtonEx", "ComboEx", "VQHorizontalLayout".
//
// Threading: UI thread only.

#include "platform/dui/UIDefs.h"

// A new control of that class, or null for a name that is not one of them (the window
// library then tries its own classes).
CControlUI* createCustomControl(LPCTSTR className);
