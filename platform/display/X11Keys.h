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

// What the keymap holds for one key: where it sits on the keyboard (its XKB name, such as
// "AC01" for the key right of Caps Lock, padded with NULs) and the keysyms of the first two
// levels of each of its groups (NoSymbol where there is none).
struct KeyLevels {
    char place[4] = {};
    unsigned long syms[4][2] = {};
    int groups = 0;
};

// The key a press is reported with, as the system the windows were made for names keys: by
// the key, not by what the key types now (Shift+2 is the '2' key). `group` is the layout the
// event was typed in, `keysym` what it gave, `ch` the character it types.
// - The keypad's keys are named by the keypad: a digit (or, with Num Lock off or Shift, the
//   cursor key it then is), and its decimal key VK_DECIMAL whatever it types (a comma on many
//   layouts).
// - A key is named by the Latin letter or digit its layout gives it (either level), else by
//   the key its layout's first level names (punctuation, Enter, F-keys...). A letter of
//   another script is named by the Latin letter another layout of the keymap gives that key,
//   else by the US keyboard's letter or digit at its place, so that Ctrl+A, C, V, X work on
//   every layout.
// - A key that types a character but has no name of its own is VK_PACKET; 0 when it is
//   neither a key the windows know nor a character.
UINT vkForKey(const KeyLevels& key, int group, unsigned long keysym, wchar_t ch);

}  // namespace X11Keys
}  // namespace Platform
}  // namespace Velmor
