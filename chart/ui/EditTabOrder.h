#pragma once
// Tab and Shift+Tab between the fields a user types into: the window's edits that are shown,
// enabled and writable, in the order of its layout, wrapping at either end (a window with one
// field comes back to it). The field reached gets the focus with its text selected, so what is
// typed next replaces it instead of joining the number before it. It lives with the first
// windows of the layering, the chart's, so that every window keeps the same rule (the program's
// window base and the chart's parameter editor ask it).
//
// Threads: UI thread only.

#include <vector>

#include "platform/dui/UIlib.h"

namespace EditTabOrder {

// Moves the focus to the next field after the focused control (the first one when nothing
// is focused), or to the one before it when forward is false. False when the window has no
// such field (the focus then stays). A window whose buttons also take the keyboard in a
// dialog's order names them in `alsoStops`: they get the focus in their place in the layout
// (shown and enabled), with no text to select.
bool moveFocus(CPaintManagerUI& manager, bool forward, const std::vector<CControlUI*>& alsoStops = {});

// Whether the message is Tab's own press (not a repeat, without Ctrl or Alt): the one that
// moves the focus.
bool isTabPress(UINT uMsg, WPARAM wParam, LPARAM lParam);

// The Tab rule of a window, asked before its own handling of every message: Tab's own press
// (without Ctrl or Alt) moves the focus, Shift+Tab back; while Tab is held down, its repeats
// and its tab character are dropped, so holding it moves once. Every other key pressed while
// Tab is still down (a quick typist's overlap) goes on, to the field the Tab reached, in the
// order typed. True when the message is taken; the window then answers `result`.
bool takesMessage(CPaintManagerUI& manager, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace EditTabOrder
