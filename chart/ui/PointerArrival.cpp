#include "chart/ui/PointerArrival.h"

namespace {

// Where the pointer rested on a popup that went; one at a time, as only one popup goes under
// a still pointer.
struct StillPointer {
    bool noted = false;
    POINT at{0, 0};
};

StillPointer& stillPointer() {
    static StillPointer still;
    return still;
}

}  // namespace

void PointerArrival::popupGoing(HWND popup) {
    POINT at{};
    RECT rc{};
    if (!popup || !::GetCursorPos(&at) || !::GetWindowRect(popup, &rc)) return;
    if (at.x < rc.left || at.x >= rc.right || at.y < rc.top || at.y >= rc.bottom) return;
    stillPointer() = StillPointer{true, at};
}

bool PointerArrival::isArrival(const TEventUI& event) {
    if (event.Type != UIEVENT_MOUSEENTER) return true;
    StillPointer& still = stillPointer();
    if (!still.noted) return true;
    still.noted = false;
    POINT now{};
    return !(::GetCursorPos(&now) && now.x == still.at.x && now.y == still.at.y);
}
