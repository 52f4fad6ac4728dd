#pragma once
// Tab and Shift+Tab between the fields a user types into: the window's edits that are shown,
// enabled and writable, in the order of its layout, wrapping at either end (a window with one
// field comes back to it). The field reached gets the focus with its text selected, so what is
// typed next replaces it instead of joining the number before it.
//
// Threads: UI thread only.

class CPaintManagerUI;

namespace EditTabOrder {

// Moves the focus to the next field after the focused control (the first one when nothing
// is focused), or to the one before it when forward is false. False when the window has no
// such field (the focus then stays).
bool moveFocus(CPaintManagerUI& manager, bool forward);

}  // namespace EditTabOrder
