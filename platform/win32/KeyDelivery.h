#pragma once
// The keys held, each as one physical key from its press to its release, and which of their
// events reach the windows, where the window system underneath delivers keys otherwise than
// the one the windows were made for:
// - A key is known by its key code (an X key code), as that system knows it by its scan
//   code: a press of a key still down is its repeat, and its repeats carry the name (VK) and
//   character its press got, its release the name. An X server names each event anew from
//   its keysym and the modifiers and layout of the moment: a keypad digit pressed with Num
//   Lock and let go under Shift comes up as End, a key held while the layout changes would
//   repeat another letter, and keys that share a name (both Enter keys, a letter without a
//   code of its own) would read as one key.
// - A key message's previous state is its name's, as on that system: the other Enter key
//   pressed while one is held comes with the previous-state bit set (a button acts once),
//   though it is a key of its own (an edit takes both).
// - Only the key pressed last repeats. A key held while another goes down (Alt, on the way to
//   Alt+Tab or an Alt combination; Shift for a capital) stops repeating until it is pressed
//   again. An X server goes on repeating it, with the new modifier's bit set: each repeat
//   would read as Alt with that key, which takes the keyboard off an edit.
// - Tab pressed with Alt held (Alt+Tab, Alt+Shift+Tab) switches programs: it reaches no
//   window, nor do its repeats and its release, also where no window manager takes it.
// A caller that knows a key only by its name (a test, the headless back end, a modifier an
// event's state says is held) holds it under that name, as one key of its own.
//
// Threads: UI thread only (the input layer's).

#include "platform/win32/win32.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace Velmor {
namespace Platform {
namespace detail {

class KeyDelivery {
public:
    // A key's identity: its key code (1..255), or kByName + its name where no code is known.
    using KeyId = unsigned;
    static constexpr KeyId kByName = 256, kKeys = 512;
    static KeyId keyOf(UINT keyCode, UINT vk) { return keyCode ? (keyCode & 0xFF) : kByName + (vk & 0xFF); }

    struct Delivery {
        UINT vk;          // the name the key's press got
        wchar_t ch;       // the character it types
        bool nameWasDown; // a key of its name was down before (the key itself, on a repeat)
        bool passes;      // its message goes to the windows
    };
    // A press of `key` (or the window system's repeat of it), which the window system names
    // `vk` now and which types `ch`.
    Delivery press(KeyId key, UINT vk, wchar_t ch, bool autoRepeat);
    // Its release; `vk` is the window system's name for it now.
    Delivery release(KeyId key, UINT vk);
    // A key went down or up where the program did not see it (another program or a window
    // manager's grab had the keyboard); `vk` names it and `ch` is what it types, for a key not
    // held yet.
    void changedElsewhere(KeyId key, UINT vk, bool down, wchar_t ch = 0);
    // Every key of that name went up elsewhere.
    void releasedElsewhere(UINT vk);

    bool held(KeyId key) const { return name_[key] != 0; }
    // Whether any key of that name is down.
    bool nameHeld(UINT vk) const { return count_[vk & 0xFF] != 0; }
    template <typename F>
    void forEachHeld(F&& f) const {
        for (KeyId k = 0; k < kKeys; ++k)
            if (name_[k]) f(k, static_cast<UINT>(name_[k]));
    }

private:
    void hold(KeyId key, UINT vk, wchar_t ch);
    void letGo(KeyId key);
    void stopAllBut(KeyId key);
    // A key known by its code that went up or down while a key of its name is held by name
    // only (the event's state said so before the key itself came): that one stood for it.
    KeyId byNameStandIn(KeyId key, UINT vk) const;

    std::array<BYTE, kKeys> name_{};      // the name each held key got at its press; 0 when up
    std::array<wchar_t, kKeys> char_{};   // the character it typed then
    std::array<uint16_t, 256> count_{};   // keys held under each name
    std::bitset<kKeys> stopped_;          // keys held whose repeats no longer reach the windows
    std::bitset<kKeys> switching_;        // a Tab that went down with Alt, until it is let go
};

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
