#pragma once
// Whether the pointer really came over a control. A popup that goes (closed by Esc, say) with
// the pointer resting on it hands the pointer back to the window under it, and the window
// library tells the control there that the pointer entered, though the pointer did not move.
// That is no arrival: a popup that opens as the pointer arrives on its button would come back
// at once by itself. The popups note their going (HoverPopup); the controls that report the
// pointer to their window ask.
//
// Threading: UI thread only.

#include "platform/dui/UIlib.h"

class PointerArrival {
public:
    // A popup is about to go: when the pointer rests on it, the next entering at that very
    // point of the screen is none.
    static void popupGoing(HWND popup);
    // For a pointer event of a control: false for that entering. Any entering ends what
    // popupGoing noted.
    static bool isArrival(const TEventUI& event);
};
