/*
 * Names keys as VK codes and turns keysyms into characters, from the arguments alone and with no
 * state kept. vkForKey decides by falling through a fixed order: keypad place, keypad keysym, the
 * active layout, the other layouts, the US letter at the place, and last the event's own keysym.
 * The steps that work from keysyms rest on the table in vkFromKeysym, and 0 means "no name"
 * throughout, which is what sends the search on to the next step.
 */
#include "platform/display/X11Keys.h"

#include <algorithm>
#include <cstring>

#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace Velmor {
namespace Platform {
namespace X11Keys {

namespace {
// VK codes the window layer has no name for.
const UINT kVkClear = 0x0C, kVkPause = 0x13, kVkCapital = 0x14, kVkSeparator = 0x6C, kVkNumLock = 0x90,
           kVkScroll = 0x91, kVkLWin = 0x5B, kVkRWin = 0x5C, kVkApps = 0x5D, kVkOem3 = 0xC0, kVkOem4 = 0xDB,
           kVkOem5 = 0xDC, kVkOem6 = 0xDD, kVkOem7 = 0xDE;

bool isKeypad(unsigned long ks) { return ks >= XK_KP_Space && ks <= XK_KP_Equal; }

// The cursor keys the keypad is with Num Lock off (or Shift held).
bool isKeypadMotion(unsigned long ks) { return ks >= XK_KP_Home && ks <= XK_KP_Delete; }

// The Latin letter or digit a keysym is, as a key name; 0 for anything else.
UINT latinLetterOrDigit(unsigned long ks) {
    // Punctuation and accented letters are left out on purpose, although vkFromKeysym names some
    // of them: vkForKey looks for a letter or digit first and must not stop at a sign.
    if ((ks >= XK_a && ks <= XK_z) || (ks >= XK_A && ks <= XK_Z) || (ks >= XK_0 && ks <= XK_9))
        return vkFromKeysym(ks);
    return 0;
}

// A full place name fills all four bytes with no terminator, so the comparison has to stop at
// four.
bool placeIs(const char (&place)[4], const char* name) { return std::strncmp(place, name, 4) == 0; }

UINT keypadAtPlace(const char (&place)[4]) {
    if (place[0] != 'K' || place[1] != 'P') return 0;
    // The fourth byte must be zero, as the digit keys have three-character names: "KP7" gives
    // VK_NUMPAD0 + 7.
    if (place[2] >= '0' && place[2] <= '9' && place[3] == 0) return static_cast<UINT>(VK_NUMPAD0 + (place[2] - '0'));
    if (placeIs(place, "KPDL")) return VK_DECIMAL;
    if (placeIs(place, "KPAD")) return VK_ADD;
    if (placeIs(place, "KPSU")) return VK_SUBTRACT;
    if (placeIs(place, "KPMU")) return VK_MULTIPLY;
    if (placeIs(place, "KPDV")) return VK_DIVIDE;
    if (placeIs(place, "KPEN")) return VK_RETURN;
    return 0;
}

// The US keyboard's letter or digit at a place of the main block ("AE01" is 1, "AD01" Q, "AC01"
// A, "AB01" Z); 0 elsewhere.
UINT usLetterOrDigitAtPlace(const char (&place)[4]) {
    if (place[0] != 'A' || place[2] < '0' || place[2] > '9' || place[3] < '0' || place[3] > '9') return 0;
    const char* row = place[1] == 'E' ? "1234567890" : place[1] == 'D' ? "QWERTYUIOP" : place[1] == 'C' ? "ASDFGHJKL"
                                                     : place[1] == 'B' ? "ZXCVBNM" : nullptr;
    // The column counts from 1: "AD03" gives n = 3 and so 'E'. Column 00 and columns past the
    // row's end, such as "AC10" after the nine letters of its row, give 0. The capitals and digits
    // of the rows are their own VK codes.
    const size_t n = static_cast<size_t>((place[2] - '0') * 10 + (place[3] - '0'));
    return row && n >= 1 && n <= std::strlen(row) ? static_cast<UINT>(row[n - 1]) : 0;
}
}  // namespace

// Names a keysym without regard to the key it came from. Both cases of a letter give the capital's
// code, so XK_e (0x65) becomes 'E' (0x45). The ranges rely on keysyms and VK codes running in the
// same order.
UINT vkFromKeysym(unsigned long ks) {
    if (ks >= XK_a && ks <= XK_z) return static_cast<UINT>('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z) return static_cast<UINT>(ks);
    if (ks >= XK_0 && ks <= XK_9) return static_cast<UINT>(ks);
    if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (ks - XK_KP_0));
    if (ks >= XK_F1 && ks <= XK_F24) return static_cast<UINT>(VK_F1 + (ks - XK_F1));
    switch (ks) {
        case XK_BackSpace: return VK_BACK;
        case XK_Tab:
        // Shift+Tab arrives as this keysym and still has to be named Tab.
        case XK_ISO_Left_Tab:
        case XK_KP_Tab: return VK_TAB;
        case XK_Return:
        case XK_KP_Enter: return VK_RETURN;
        case XK_Shift_L:
        case XK_Shift_R: return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R: return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R: return VK_MENU;
        case XK_Pause: return kVkPause;
        case XK_Caps_Lock: return kVkCapital;
        case XK_Escape: return VK_ESCAPE;
        case XK_space:
        case XK_KP_Space: return VK_SPACE;
        case XK_Prior:
        case XK_KP_Prior: return VK_PRIOR;
        case XK_Next:
        case XK_KP_Next: return VK_NEXT;
        case XK_End:
        case XK_KP_End: return VK_END;
        case XK_Home:
        case XK_KP_Home: return VK_HOME;
        case XK_Left:
        case XK_KP_Left: return VK_LEFT;
        case XK_Up:
        case XK_KP_Up: return VK_UP;
        case XK_Right:
        case XK_KP_Right: return VK_RIGHT;
        case XK_Down:
        case XK_KP_Down: return VK_DOWN;
        case XK_KP_Begin: return kVkClear;
        case XK_Insert:
        case XK_KP_Insert: return VK_INSERT;
        case XK_Delete:
        case XK_KP_Delete: return VK_DELETE;
        case XK_KP_Multiply: return VK_MULTIPLY;
        case XK_KP_Add: return VK_ADD;
        case XK_KP_Separator: return kVkSeparator;
        case XK_KP_Subtract: return VK_SUBTRACT;
        case XK_KP_Decimal: return VK_DECIMAL;
        case XK_KP_Divide: return VK_DIVIDE;
        case XK_Num_Lock: return kVkNumLock;
        case XK_Scroll_Lock: return kVkScroll;
        case XK_Super_L: return kVkLWin;
        case XK_Super_R: return kVkRWin;
        case XK_Menu: return kVkApps;
        // From here each pair is the plain and shifted sign of one US key, so holding Shift does
        // not change the name.
        case XK_semicolon:
        case XK_colon: return VK_OEM_1;
        case XK_equal:
        case XK_plus: return VK_OEM_PLUS;
        case XK_comma:
        case XK_less: return VK_OEM_COMMA;
        case XK_minus:
        case XK_underscore: return VK_OEM_MINUS;
        case XK_period:
        case XK_greater: return VK_OEM_PERIOD;
        case XK_slash:
        case XK_question: return VK_OEM_2;
        case XK_grave:
        case XK_asciitilde: return kVkOem3;
        case XK_bracketleft:
        case XK_braceleft: return kVkOem4;
        case XK_backslash:
        case XK_bar: return kVkOem5;
        case XK_bracketright:
        case XK_braceright: return kVkOem6;
        case XK_apostrophe:
        case XK_quotedbl: return kVkOem7;
        default: return 0;
    }
}

wchar_t charFromKeysym(unsigned long ks) {
    // Delete types nothing on the desktop the windows were written for (Ctrl+Backspace
    // is where 0x7F comes from).
    if (ks == XK_Delete || ks == XK_KP_Delete) return 0;
    // Zero means the keysym types nothing. Control characters do pass: Return gives 0x0D and
    // Escape 0x1B.
    const uint32_t c = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(ks));
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return static_cast<wchar_t>(c);
}

// `ks` is the event's keysym, with modifiers applied, while `key` holds what the key carries in
// each layout. The key is asked first, so that Shift or another script does not change its name.
UINT vkForKey(const KeyLevels& key, int group, unsigned long ks, wchar_t ch) {
    // The place decides over the keysym, except for cursor motion: "KP7" is VK_HOME with
    // XK_KP_Home and VK_NUMPAD7 otherwise, and "KPDL" stays VK_DECIMAL even in a layout that puts
    // XK_KP_Separator there.
    if (const UINT keypad = keypadAtPlace(key.place)) return isKeypadMotion(ks) ? vkFromKeysym(ks) : keypad;
    // A keymap that names no place: the keypad by its keysyms.
    if (isKeypad(ks)) return vkFromKeysym(ks);
    const int groups = std::min(key.groups, 4);
    // A group past the last layout wraps round: group 3 of 2 layouts is layout 1. A key with no
    // keysyms has no active layout and goes straight to the event's keysym.
    const unsigned long* active = groups > 0 ? key.syms[group >= 0 ? group % groups : 0] : nullptr;
    if (active) {
        // Both levels are searched before the base sign gets a name. On a French layout the 6 key
        // has minus at level 0 and 6 at level 1, and must be '6', not VK_OEM_MINUS.
        for (int level = 0; level < 2; ++level)
            if (const UINT vk = latinLetterOrDigit(active[level])) return vk;
        if (const UINT vk = vkFromKeysym(active[0])) return vk;
        // A key whose base keysym types nothing, such as a dead accent, borrows no letter.
        if (charFromKeysym(active[0])) {
            // A letter of another script: the Latin letter another layout gives the key, else
            // the US keyboard's at its place.
            for (int g = 0; g < groups; ++g)
                for (int level = 0; level < 2; ++level)
                    if (const UINT vk = latinLetterOrDigit(key.syms[g][level])) return vk;
            // With a Russian layout alone, the key at "AD01" becomes 'Q' here, so shortcuts by
            // letter keep working.
            if (const UINT vk = usLetterOrDigitAtPlace(key.place)) return vk;
        }
    }
    if (const UINT vk = vkFromKeysym(ks)) return vk;
    // A character without a key name still needs a key to carry it; with neither, the result is 0.
    return ch ? VK_PACKET : 0;
}

}  // namespace X11Keys
}  // namespace Platform
}  // namespace Velmor
