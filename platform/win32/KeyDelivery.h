#pragma once
// Which key events of the window system reach the windows, where the window system underneath
// delivers keys otherwise than the one the windows were made for:
// - Only the key pressed last repeats. A key held while another goes down (Alt, on the way to
//   Alt+Tab or an Alt combination; Shift for a capital) stops repeating until it is pressed
//   again. An X server goes on repeating it, with the new modifier's bit set: each repeat
//   would read as Alt with that key, which takes the keyboard off an edit.
// - Tab pressed with Alt held (Alt+Tab, Alt+Shift+Tab) switches programs: it reaches no
//   window, nor do its repeats and its release, also where no window manager takes it.
//
// Threads: UI thread only (the input layer's).

#include "platform/win32/win32.h"

#include <bitset>

namespace Velmor {
namespace Platform {
namespace detail {

class KeyDelivery {
public:
    // A key event, the keys held (`held`, a byte per key, 0x80 when down) already saying so;
    // `repeat` when the key was down before. Whether its message goes to the windows.
    bool passes(UINT vk, bool down, bool repeat, bool altHeld, const BYTE* held);
    // A key went down or up where the program did not see it (another program or a window
    // manager's grab had the keyboard), `held` already saying so.
    void changedElsewhere(UINT vk, bool down, const BYTE* held);

private:
    void pressed(UINT vk, const BYTE* held);

    std::bitset<256> stopped_;  // keys held whose repeats no longer reach the windows
    bool switching_ = false;    // the Tab held went down with Alt
};

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
