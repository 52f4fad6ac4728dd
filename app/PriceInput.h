#pragma once
// The keys the price edit of the price-alert form refuses, before the numeric rule of the
// order forms (NumericInputFilter.h), which judges and reads its text, sees them.
//
// A separator key is never refused: a comma or a second point swallowed at the key would let
// the next digits join the number ("8,5" becoming 85). It goes into the text, where the
// filter keeps it visible and the form refuses it with its reason.
//
// Threading: UI thread only (it reads the keyboard state).

#include "platform/dui/UIlib.h"

// Whether the price edit refuses this key message (key-down and key-up only; anything else
// passes). Digits (main keyboard and number pad) are refused only while Shift is held; Enter,
// Esc, Backspace, Alt, Delete, Left, Right, Tab, Home, End, the point (either key) and the
// comma always pass; every other key is refused.
bool isPriceKeyBlocked(CControlUI* control, UINT message, WPARAM key);
