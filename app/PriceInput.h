#pragma once
// The keys the price edit of the price-alert form refuses, before the numeric rule of the
// order forms (NumericInputFilter.h), which judges and reads its text, sees them.
//
// A key is judged by what it types on the trader's keyboard layout, not by its name: a French
// keyboard types its digits with Shift and its point with Shift and the key a US keyboard has
// ';' on, a German keypad types a comma.
//
// A separator is never refused: a comma or a second point swallowed at the key would let the
// next digits join the number ("8,5" becoming 85). It goes into the text, where the filter
// keeps it visible and the form refuses it with its reason.
//
// Threading: UI thread only (it reads what the key being handled types).

#include "platform/dui/UIlib.h"

// Whether the price edit refuses this key message (key-down and key-up only; anything else
// passes). Enter, Esc, Backspace, Alt, Delete, Left, Right, Tab, Home and End always pass; any
// other key passes when it types a digit, a point or a comma (a key-up as its press did), and
// is refused otherwise (Shift+1 of a US keyboard, a letter, a key that types nothing).
bool isPriceKeyBlocked(CControlUI* control, UINT message, WPARAM key);
