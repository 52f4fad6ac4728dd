#pragma once
// What a key types, as the window layer translates it: for a window that must judge a key by
// its character on the user's keyboard layout (a French keyboard types its digits with Shift),
// not by its name.
//
// Threads: the thread whose messages are being handled.

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {

// The character the last press of the key named `vk` that the thread retrieved types, as
// TranslateMessage makes it (the layout's character, honouring Shift; Ctrl with a letter, its
// control character): for the WM_KEYDOWN being handled, the character its WM_CHAR will carry;
// for a WM_KEYUP, its press's. 0 for a key that types none.
wchar_t typedChar(UINT vk);

}  // namespace Platform
}  // namespace Velmor
