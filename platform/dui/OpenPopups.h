#pragma once
// The popups open on the UI thread, newest last: small windows beside a control, most opened
// as the pointer comes over it, that never take the keyboard (they are made never to be
// activated), so that what the user types keeps going where it went. Having no keyboard, they
// cannot hear Esc or notice a click elsewhere themselves: the loop asks this list about every
// message it retrieves, before any window's filters see it (CPaintManagerUI::TranslateMessage).
//   - Esc closes the newest shown popup and goes no further: neither that key-down, nor its
//     repeats, nor its key-up reach a window. With no popup shown, Esc is the windows' as ever.
//   - A mouse button pressed in a window that is neither the popup nor owned by it closes the
//     popup; the press goes on to its window.
//   - A popup that opens closes those open before it, unless they own it: one at a time.
// A popup enters with what closes it, and leaves when it goes; one whose window has gone is
// forgotten, and what closed it is never called again.
//
// Threads: UI thread only.

#include <functional>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Dui {

class OpenPopups {
public:
    // Closes the popup: called at most once, after the popup has left the list.
    using Dismiss = std::function<void()>;

    static void enter(HWND popup, Dismiss dismiss);
    static void leave(HWND popup);
    static bool isOpen(HWND popup);
    // True when the message was the popups' and must reach no window.
    static bool translate(const MSG& msg);
};

}  // namespace Dui
}  // namespace Velmor
