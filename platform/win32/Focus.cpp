// Focus, activation, z-order requests and mouse capture.

#include "platform/win32/WindowTable.h"

#include <cstring>

namespace Velmor {
namespace Platform {
namespace detail {

void setFocusInternal(HWND h) {
    WindowState& st = state();
    HWND old = st.focus;
    if (old == h) return;
    if (old && win(old)) {
        sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
        if (st.focus != old) return;  // the losing window moved the focus itself
    }
    if (h && !win(h)) h = nullptr;
    st.focus = h;
    if (h) sendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old && win(old) ? old : nullptr), 0);
}

void activate(HWND top, bool focusIt) {
    Window* w = win(top);
    if (!w || w->isChild() || !w->visible()) return;
    // A window that is never activated (a popup opened as the pointer passes) comes to the
    // front when asked or clicked; the keyboard stays where it is.
    if (neverActivated(w)) {
        raiseTopLevel(top);
        return;
    }
    // Under a running modal window the activation goes to the modal window, as a click on a
    // window a prompt blocks brings the prompt forward.
    if (underModal(w)) {
        HWND modal = modalWindow();
        if (!modal || modal == top) return;
        activate(modal, focusIt);
        return;
    }
    raiseTopLevel(top);
    WindowState& st = state();
    if (st.active != top) {
        HWND old = st.active;
        if (Window* ow = win(old)) {
            if (st.focus && (st.focus == old || IsChild(old, st.focus))) ow->lastFocus = st.focus;
            sendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
        }
        if (!win(top)) return;
        st.active = top;
        ++st.keyboardEpoch;
        // Keys released while another application had the keyboard must not stay down: the
        // held keys are the display's (it resets them from the keyboard when it comes back).
        markHeldKeys();
        sendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old && win(old) ? old : nullptr));
        WindowHost* host = windowHost();
        if (host && win(top)) host->windowActivated(top);
    }
    if (!focusIt || !(w = win(top))) return;
    if (st.focus && (st.focus == top || IsChild(top, st.focus))) return;
    HWND target = top;
    if (Window* lf = win(w->lastFocus); lf && IsChild(top, w->lastFocus) && visibleInTree(lf) && enabledInTree(lf))
        target = w->lastFocus;
    if (enabledInTree(win(target))) setFocusInternal(target);
}

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;
using namespace Velmor::Platform::detail;

HWND SetFocus(HWND h) {
    WindowState& st = state();
    HWND old = st.focus;
    if (!h) {
        setFocusInternal(nullptr);
        return old;
    }
    Window* w = win(h);
    if (!w || !visibleInTree(w) || !enabledInTree(w)) return nullptr;
    HWND top = topLevelOf(h);
    if (neverActivated(win(top))) return nullptr;
    if (st.active != top) activate(top, false);
    if (!win(h)) return nullptr;
    setFocusInternal(h);
    return old;
}

HWND GetFocus() { return state().focus; }
HWND GetActiveWindow() { return state().active; }
HWND GetForegroundWindow() { return state().active; }

HWND SetActiveWindow(HWND h) {
    HWND old = state().active;
    Window* w = win(h);
    if (!w || w->isChild()) return nullptr;
    activate(h, true);
    return old;
}

BOOL SetForegroundWindow(HWND h) {
    Window* w = win(topLevelOf(h));
    if (!w || !w->visible()) return FALSE;
    activate(w->handle, true);
    return TRUE;
}

BOOL BringWindowToTop(HWND h) {
    Window* w = win(h);
    if (!w) return FALSE;
    if (w->isChild()) {
        // Children: to the top of their siblings.
        Window* p = win(w->parent);
        if (p) {
            auto& c = p->children;
            for (size_t i = 0; i < c.size(); ++i)
                if (c[i] == h) {
                    c.erase(c.begin() + static_cast<long>(i));
                    break;
                }
            c.push_back(h);
            invalidate(p, nullptr);
        }
        return TRUE;
    }
    if (w->visible()) {
        activate(h, true);
    } else {
        raiseTopLevel(h);
    }
    return TRUE;
}

HWND SetCapture(HWND h) {
    WindowState& st = state();
    HWND old = st.capture;
    if (!win(h)) return old;
    st.capture = h;
    if (old && old != h && win(old)) sendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return old;
}

BOOL ReleaseCapture() {
    WindowState& st = state();
    HWND old = st.capture;
    st.capture = nullptr;
    if (old && win(old)) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return state().capture; }

BOOL FlashWindowEx(PFLASHWINFO info) {
    if (!info) return FALSE;
    Window* w = win(topLevelOf(info->hwnd));
    if (!w) return FALSE;
    const BOOL was = w->urgent ? TRUE : FALSE;
    // Flashing becomes the window system's urgency hint, kept until stopped.
    const bool urgent = (info->dwFlags & FLASHW_ALL) != 0;
    if (urgent != w->urgent) {
        w->urgent = urgent;
        if (WindowHost* host = windowHost()) host->urgencyChanged(w->handle, urgent);
    }
    return was;
}
