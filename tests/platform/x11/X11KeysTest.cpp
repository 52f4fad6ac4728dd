// Keysyms to key codes and characters, without a server.

#include "platform/display/X11Keys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace Velmor::Platform;

TEST(X11Keys, KeysymsMapToTheKeyCodesTheWindowsRead) {
    struct Case {
        unsigned long keysym;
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

TEST(X11Keys, APressIsNamedByItsUnshiftedKeyExceptOnTheKeypad) {
    // Shift+2 is the '2' key typing '@'.
    EXPECT_EQ(X11Keys::vkForPress(XK_2, XK_at, L'@'), static_cast<UINT>('2'));
    // Num Lock decides on the keypad: the same key is a digit or a cursor key.
    EXPECT_EQ(X11Keys::vkForPress(XK_KP_End, XK_KP_1, L'1'), static_cast<UINT>(VK_NUMPAD0 + 1));
    EXPECT_EQ(X11Keys::vkForPress(XK_KP_End, XK_KP_End, 0), static_cast<UINT>(VK_END));
    // A second layout's letter on a Latin key keeps the Latin key's code.
    EXPECT_EQ(X11Keys::vkForPress(XK_f, XK_Cyrillic_a, 0x430), static_cast<UINT>('F'));
    // Only a character: a packet key.
    EXPECT_EQ(X11Keys::vkForPress(XK_Cyrillic_a, XK_Cyrillic_a, 0x430), static_cast<UINT>(VK_PACKET));
    // Neither a key nor a character: nothing to report.
    EXPECT_EQ(X11Keys::vkForPress(XK_VoidSymbol, XK_VoidSymbol, 0), 0u);
}
