#pragma once
// Key codes and characters of the x11 back end: X keysyms to the VK codes the windows read,
// and to the character a key types (no input method).
//
// Threads: any (pure functions).

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {
namespace X11Keys {

// The VK code of a keysym, or 0 when the program knows no key for it. Letters and digits map
// to their upper-case ASCII codes whatever the case of the keysym; keypad digits to
// VK_NUMPAD0..9 (the keysym tells whether Num Lock was on).
UINT vkFromKeysym(unsigned long keysym);

// The character a keysym types (UTF-32), or 0 when it types none. Covers Latin-1, the
// legacy keysym sets and the Unicode keysyms.
wchar_t charFromKeysym(unsigned long keysym);

// The key a press is reported with: the VK of the unshifted keysym (so Shift+2 is the '2'
// key), except on the keypad, where the keysym after Num Lock decides; a key that has no VK
// but types a character is reported as VK_PACKET.
UINT vkForPress(unsigned long unshiftedKeysym, unsigned long keysym, wchar_t ch);

}  // namespace X11Keys
}  // namespace Platform
}  // namespace Velmor
