/*
 * Collects what is known about one key code, its XKB place name and the first two keysyms of up to
 * four layouts, and passes it to X11Keys::vkForKey with the layout that the event's modifier state
 * selects.
 */
#include "platform/display/X11KeyMap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XKBstr.h>

namespace Velmor {
namespace Platform {

X11KeyMap::X11KeyMap(Display* dpy) : dpy_(dpy) {
    // The 0 asks for no part of the map, just a description that XkbGetNames can fill. If the
    // names fail it is freed and left null, and levelsOf then gives keysyms without a place.
    places_ = XkbGetMap(dpy_, 0, XkbUseCoreKbd);
    if (places_ && XkbGetNames(dpy_, XkbKeyNamesMask, places_) != Success) {
        XkbFreeKeyboard(places_, 0, True);
        places_ = nullptr;
    }
}

X11KeyMap::~X11KeyMap() {
    if (places_) XkbFreeKeyboard(places_, 0, True);
}

X11Keys::KeyLevels X11KeyMap::levelsOf(unsigned keyCode) const {
    X11Keys::KeyLevels key;
    if (places_ && places_->names && places_->names->keys && keyCode >= places_->min_key_code &&
        keyCode <= places_->max_key_code) {
        const char* name = places_->names->keys[keyCode].name;
        for (int i = 0; i < XkbKeyNameLength; ++i) key.place[i] = name[i];
    }
    // Xlib's own copy of the keymap, which it keeps current: no request to the server.
    for (int g = 0; g < 4; ++g) {
        for (int level = 0; level < 2; ++level)
            key.syms[g][level] = XkbKeycodeToKeysym(dpy_, static_cast<KeyCode>(keyCode), g, level);
        // The highest layout with a keysym sets the count, so a gap below it is included: keysyms
        // in layouts 0 and 2 alone give 3.
        if (key.syms[g][0] != NoSymbol || key.syms[g][1] != NoSymbol) key.groups = g + 1;
    }
    return key;
}

UINT X11KeyMap::name(unsigned keyCode, unsigned state, unsigned long keysym, wchar_t ch) const {
    return X11Keys::vkForKey(levelsOf(keyCode), XkbGroupForCoreState(state), keysym, ch);
}

}  // namespace Platform
}  // namespace Velmor
