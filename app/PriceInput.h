#pragma once
// The rules of a price typed into an edit: which keys the edit refuses, how its text is
// cleaned after each change, and how a finished text is read.
//
// A comma or a space is never dropped from the text while typing: "1,5" must not quietly
// become 15. Such a text stays as typed and is refused when it is read, like any text that
// is not a plain decimal number (digits with at most one point).
//
// Threading: UI thread only (they read the keyboard state and edit controls).

#include <string>

#include "platform/dui/UIlib.h"

// Whether the price edit refuses this key message (key-down and key-up only; anything else
// passes). Digits (main keyboard and number pad) are refused only while Shift is held; Enter,
// Esc, Backspace, Alt, Delete, Left, Right, Tab, Home and End always pass; the point (either
// key) is refused when the text already has one; every other key is refused.
bool isPriceKeyBlocked(CControlUI* control, UINT message, WPARAM key);

// The text with every character removed that cannot be part of a price: digits stay, the
// first point stays (with decimals > 0) followed by at most `decimals` digits, commas and
// spaces stay; `removedBefore` counts the characters removed before position `caret`.
std::wstring cleanPriceText(const std::wstring& text, int decimals, long caret, long* removedBefore);

// Cleans the edit's text in place and moves its caret back by what was removed before it.
void cleanPriceEdit(CEditUI* edit, int decimals);

// Reads a plain decimal number (digits with at most one point, at least one digit, nothing
// else, no sign, no blank). False for anything else; the price is then untouched.
bool readPriceText(const std::wstring& text, double* price);
