#pragma once
// Where the main frame opens a floating order window: whole inside the work area of the
// monitor, and over none of the main window's controls (its title band, the chart's period
// bars and tool strips, the trade panel), so that every control stays in reach when no window
// manager lets the trader move the order window away. Where the window cannot avoid them all
// (a small screen), it covers as little of them as it can.
//
// Threading: UI thread only.

#include <vector>

#include "platform/dui/UIlib.h"

class OrderWindowPlacement {
public:
    // The screen rectangles of the controls a trader uses (buttons, options, edits, combos,
    // sliders, whole lists) shown in `top` and in every shown window inside it, laid out as
    // they are now.
    static std::vector<RECT> controlsOf(HWND top);
    // The top-left corner for a window of `size` inside `work`: of the places at the work
    // area's left and top edges and at the controls' right and bottom edges, the first (left
    // to right, then top to bottom) that covers the least of `taken`. A window larger than
    // the work area goes to its top-left corner.
    static POINT placeFor(SIZE size, const RECT& work, const std::vector<RECT>& taken);
};
