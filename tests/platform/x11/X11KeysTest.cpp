// Keysyms to key codes and characters, without a server.

#include "platform/display/X11Keys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include <X11/keysym.h>

using namespace Velmor::Platform;

// Runs tables of cases through the X11Keys functions that turn a keysym into a virtual-key code, a
// character, or the code of a pressed key. The first two tests pass a bare keysym. The last builds
// a key with keyAt, takes the character from charFromKeysym and hands both to vkForKey, so a wrong
// character can surface there as a wrong key code. The tests share no state and can run in any
// order.
TEST(X11Keys, KeysymsMapToTheKeyCodesTheWindowsRead) {
    struct Case {
        unsigned long keysym;
        // 0 means the keysym alone names no key, as for XK_Cyrillic_a. Shifted and unshifted
        // symbols of one key share a code: XK_period and XK_greater both give VK_OEM_PERIOD.
        UINT vk;
    } cases[] = {
        {XK_a, 'A'},           {XK_Z, 'Z'},          {XK_0, '0'},
        {XK_9, '9'},           {XK_KP_0, VK_NUMPAD0}, {XK_KP_9, VK_NUMPAD9},
        {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_End, VK_END}, {XK_KP_Enter, VK_RETURN},
        {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},     {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
        {XK_Alt_L, VK_MENU},   {XK_Escape, VK_ESCAPE}, {XK_End, VK_END},
        {XK_Home, VK_HOME},    {XK_Left, VK_LEFT},    {XK_Down, VK_DOWN},
        {XK_Delete, VK_DELETE}, {XK_F4, VK_F4},       {XK_F6, VK_F6},
        {XK_F10, VK_F10},      {XK_F12, VK_F12},      {XK_period, VK_OEM_PERIOD},
        {XK_greater, VK_OEM_PERIOD}, {XK_minus, VK_OEM_MINUS}, {XK_space, VK_SPACE},
        {XK_Cyrillic_a, 0},    {0x1000041, 0},        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(X11Keys::vkFromKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(X11Keys, KeysymsTypeTheirUnicodeCharacters) {
    struct Case {
        unsigned long keysym;
        // A Unicode keysym is 0x1000000 plus the code point, so 0x1004E2D gives 0x4E2D. 0 means no
        // character: 0x1110000 would give 0x110000, one past the last code point, and 0x100D800 a
        // lone surrogate.
        wchar_t ch;
    } cases[] = {
        {XK_a, L'a'},           {XK_A, L'A'},          {XK_at, L'@'},
        {XK_eacute, 0xE9},      {XK_Cyrillic_a, 0x430}, {XK_Greek_omega, 0x3C9},
        {XK_EuroSign, 0x20AC},  {0x1004E2D, 0x4E2D},   {XK_KP_5, L'5'},
        {XK_KP_Decimal, L'.'},  {XK_Return, L'\r'},    {XK_BackSpace, L'\b'},
        {XK_Escape, 0x1B},      {XK_Tab, L'\t'},       {XK_Delete, 0},
        {XK_KP_Delete, 0},      {XK_F1, 0},            {XK_Left, 0},
        {XK_Shift_L, 0},        {0x1110000, 0},        {0x100D800, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(X11Keys::charFromKeysym(c.keysym), c.ch) << std::hex << c.keysym;
}

namespace {

// A key as a keymap holds it: its place and the first two levels of each of its layouts.
X11Keys::KeyLevels keyAt(const char* place, std::initializer_list<std::pair<unsigned long, unsigned long>> layouts) {
    // Relies on a new KeyLevels starting with groups at 0, since groups serves as an index before
    // anything here sets it.
    X11Keys::KeyLevels key;
    // A place has at most four characters and gets no terminator: "AE02" fills all four, "KP1"
    // leaves the last as it was, and "" sets none.
    for (int i = 0; i < 4 && place[i]; ++i) key.place[i] = place[i];
    for (const auto& levels : layouts) {
        // groups is the row being filled, and the number of layouts once the loop ends: usRuA has
        // its Latin pair in row 0, its Cyrillic pair in row 1, and groups 2.
        key.syms[key.groups][0] = levels.first;
        key.syms[key.groups][1] = levels.second;
        ++key.groups;
    }
    return key;
}

}  // namespace

// A key is named by the key, as the system the windows were made for names it, whatever
// layout types through it: Ctrl+A must be Ctrl+A on a Russian keyboard too, and the keypad's
// decimal key must be that key where it types a comma.
TEST(X11Keys, APressIsNamedByItsKeyOnEveryLayout) {
    struct Case {
        const char* name;
        X11Keys::KeyLevels key;
        // Counted from 0, and may lie past the key's own layouts: ret has one layout but is
        // pressed in group 1.
        int group;
        // What the press typed after modifiers, which need not be the first level: Shift+2 passes
        // XK_at and still expects '2'.
        unsigned long keysym;
        // VK_PACKET is expected for a character whose key has no code of its own, 0 where there is
        // no character either.
        UINT vk;
    };
    const X11Keys::KeyLevels us2 = keyAt("AE02", {{XK_2, XK_at}});
    const X11Keys::KeyLevels kp1 = keyAt("KP1", {{XK_KP_End, XK_KP_1}});
    // The place alone does not decide: the separator expects VK_DECIMAL, but XK_KP_Delete from
    // this same key expects VK_DELETE.
    const X11Keys::KeyLevels deDecimal = keyAt("KPDL", {{XK_KP_Delete, XK_KP_Separator}});
    const X11Keys::KeyLevels usRuA = keyAt("AC01", {{XK_a, XK_A}, {XK_Cyrillic_ef, XK_Cyrillic_EF}});
    // The active layout decides here: the same key expects VK_OEM_2 in group 0 and VK_OEM_PERIOD
    // in group 1.
    const X11Keys::KeyLevels usRuPeriod = keyAt("AB10", {{XK_slash, XK_question}, {XK_period, XK_comma}});
    const X11Keys::KeyLevels ret = keyAt("RTRN", {{XK_Return, XK_Return}});
    const Case cases[] = {
        {"Shift+2 is the 2 key", us2, 0, XK_at, '2'},
        {"the keypad's 1 with Num Lock", kp1, 0, XK_KP_1, VK_NUMPAD0 + 1},
        {"the keypad's 1 without Num Lock (or with Shift) is End", kp1, 0, XK_KP_End, VK_END},
        {"the keypad's decimal key typing a comma", deDecimal, 0, XK_KP_Separator, VK_DECIMAL},
        {"the keypad's decimal key typing a point", keyAt("KPDL", {{XK_KP_Delete, XK_period}}), 0, XK_period,
         VK_DECIMAL},
        {"the keypad's decimal key without Num Lock is Delete", deDecimal, 0, XK_KP_Delete, VK_DELETE},
        {"a keypad key of a keymap that names no place", keyAt("", {{XK_KP_End, XK_KP_1}}), 0, XK_KP_1,
         VK_NUMPAD0 + 1},
        {"a Russian layout alone: the key of A", keyAt("AC01", {{XK_Cyrillic_ef, XK_Cyrillic_EF}}), 0,
         XK_Cyrillic_ef, 'A'},
        {"a Russian layout alone: the key of V", keyAt("AB04", {{XK_Cyrillic_em, XK_Cyrillic_EM}}), 0,
         XK_Cyrillic_em, 'V'},
        {"US and Russian, Russian active", usRuA, 1, XK_Cyrillic_ef, 'A'},
        {"US and Russian, US active", usRuA, 0, XK_a, 'A'},
        {"Russian and US, Russian active: the other layout's letter",
         keyAt("AC01", {{XK_Cyrillic_ef, XK_Cyrillic_EF}, {XK_a, XK_A}}), 0, XK_Cyrillic_ef, 'A'},
        // Where the Latin layout is not a US one, its letter at the place names the key, not the
        // US keyboard's.
        {"French and Russian, Russian active: A where the US keyboard has Q",
         keyAt("AD01", {{XK_a, XK_A}, {XK_Cyrillic_shorti, XK_Cyrillic_SHORTI}}), 1, XK_Cyrillic_shorti, 'A'},
        {"German and Russian, Russian active: Z where the US keyboard has Y",
         keyAt("AD06", {{XK_z, XK_Z}, {XK_Cyrillic_en, XK_Cyrillic_EN}}), 1, XK_Cyrillic_en, 'Z'},
        {"French: A where the US keyboard has Q", keyAt("AD01", {{XK_a, XK_A}}), 0, XK_a, 'A'},
        {"French: the digit row's 1 typing &", keyAt("AE01", {{XK_ampersand, XK_1}}), 0, XK_ampersand, '1'},
        {"German: Z where the US keyboard has Y", keyAt("AD06", {{XK_z, XK_Z}}), 0, XK_z, 'Z'},
        {"German: a letter without a key of its own",
         keyAt("AC11", {{XK_adiaeresis, XK_Adiaeresis}}), 0, XK_adiaeresis, VK_PACKET},
        {"Russian: a letter where the US keyboard has no letter",
         keyAt("AB09", {{XK_Cyrillic_yu, XK_Cyrillic_YU}}), 0, XK_Cyrillic_yu, VK_PACKET},
        {"Russian active: the point of its own layout", usRuPeriod, 1, XK_period, VK_OEM_PERIOD},
        {"US active: the slash", usRuPeriod, 0, XK_slash, VK_OEM_2},
        {"a key of one layout, typed in the second", ret, 1, XK_Return, VK_RETURN},
        {"a spare key code bound to a letter", keyAt("", {{XK_a, XK_A}}), 0, XK_a, 'A'},
        {"neither a key nor a character", keyAt("I248", {{XK_VoidSymbol, XK_VoidSymbol}}), 0, XK_VoidSymbol, 0},
    };
    for (const Case& c : cases) {
        const wchar_t ch = X11Keys::charFromKeysym(c.keysym);
        // The name identifies a failure because the keysym cannot: three cases press
        // XK_Cyrillic_ef.
        EXPECT_EQ(X11Keys::vkForKey(c.key, c.group, c.keysym, ch), c.vk) << c.name;
    }
}
