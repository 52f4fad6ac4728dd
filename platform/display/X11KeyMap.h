#pragma once
// The server's keymap as the x11 back end names keys with it: where each key code sits on the
// keyboard (its XKB name, read once: a layout set while the program runs moves no key) and the
// keysyms of each of its layouts, so that a key is named by the key (X11Keys::vkForKey), not
// by what the first layout's first level makes of it.
//
// Threads: UI thread only (the one that owns the display connection).

#include "platform/display/X11Keys.h"

typedef struct _XDisplay Display;
typedef struct _XkbDesc* XkbDescPtr;

namespace Velmor {
namespace Platform {

class X11KeyMap {
public:
    explicit X11KeyMap(Display* dpy);
    ~X11KeyMap();
    X11KeyMap(const X11KeyMap&) = delete;
    X11KeyMap& operator=(const X11KeyMap&) = delete;

    // The name (VK) of a key event of that key code, modifier state and keysym, and the
    // character it types (`ch`, without Ctrl: the key's own character).
    UINT name(unsigned keyCode, unsigned state, unsigned long keysym, wchar_t ch) const;

private:
    X11Keys::KeyLevels levelsOf(unsigned keyCode) const;

    Display* dpy_;
    XkbDescPtr places_ = nullptr;  // the key names only; null where the server gave none
};

}  // namespace Platform
}  // namespace Velmor
