// Routing of mouse and keyboard input to windows, mouse tracking and window drags.

#include "platform/win32/Input.h"

#include "platform/win32/KeyDelivery.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/ThreadQueue.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

namespace Velmor {
namespace Platform {
namespace detail {
// Pairs of key name and character, one added by key() for each key-down it queues;
// keyboardTarget() takes an entry out again when its key-down reaches no window.
std::deque<std::pair<UINT, wchar_t>>& pendingKeyChars();  // Keyboard.cpp
}  // namespace detail

namespace {
using namespace detail;

// The one TrackMouseEvent request in force. flags holds what is still owed (hover, leave), and
// hoverTimer is 0 while no timer runs.
struct Tracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 0;
    UINT_PTR hoverTimer = 0;
};
// A window move or top-edge resize in progress; a null hwnd means none. The start values stay
// fixed for the whole drag, so each move is worked out from them and rounding or clamping never
// adds up.
struct Drag {
    HWND hwnd = nullptr;
    LRESULT kind = 0;
    POINT start{};
    RECT startRect{};  // in the coordinates MoveWindow takes
};
// The last button press that may become the first half of a double click.
struct LastDown {
    HWND hwnd = nullptr;
    Input::Button button = Input::Left;
    DWORD time = 0;
    POINT pos{};
    bool armed = false;  // a down and its up happened: the next down may be a double click
};

Tracking g_track;
Drag g_drag;
LastDown g_lastDown;
KeyDelivery g_keys;

const DWORD kDoubleClickMs = 500;
const int kDoubleClickPx = 4;
const DWORD kHoverDefaultMs = 400;

// Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, so windows that touch
// never both claim a point.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible window at the point, asking WM_NCHITTEST; HTTRANSPARENT passes the
// point to the sibling beneath and then to the parent.
HWND hitIn(HWND h, POINT pt, LRESULT* code) {
    Window* w = win(h);
    if (!w || !w->visible() || w->iconic || w->destroying) return nullptr;
    if (!contains(screenRect(w), pt)) return nullptr;
    // A copy, because the hit-test handlers run inside this loop and may create, destroy or
    // reorder children. It is walked backwards, so the last child is asked first, while hitTest()
    // walks the top-level list forwards.
    std::vector<HWND> kids = w->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (HWND r = hitIn(*it, pt, code)) return r;
    // The children's handlers may have destroyed this window, and the message below may do so too,
    // hence a fresh lookup after each.
    if (!win(h)) return nullptr;
    LRESULT c = sendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // Null sends the caller's loop on to its next window. The code is stored only for the window
    // that is returned, so the two always belong together.
    if (c == HTTRANSPARENT || !win(h)) return nullptr;
    *code = c;
    return h;
}

HWND hitTest(POINT pt, LRESULT* code) {
    *code = HTNOWHERE;
    std::vector<HWND> tops = WindowTable::instance().topLevels;
    for (HWND t : tops)
        if (HWND r = hitIn(t, pt, code)) return r;
    return nullptr;
}

// The MK_ flags come from the physical state at the time of the call, so callers update that state
// before they build a message.
WPARAM mouseKeys() {
    const BYTE* k = state().physical;
    return ((k[VK_LBUTTON] & 0x80) ? MK_LBUTTON : 0) | ((k[VK_RBUTTON] & 0x80) ? MK_RBUTTON : 0) |
           ((k[VK_SHIFT] & 0x80) ? MK_SHIFT : 0) | ((k[VK_CONTROL] & 0x80) ? MK_CONTROL : 0);
}

// Points left of or above the client area are negative and are kept as 16-bit values: with the
// client origin at (100,100), screen (95,110) becomes (-5,10), packed as 0x000AFFFB.
LPARAM clientPoint(HWND h, POINT screen) {
    POINT p = screen;
    ScreenToClient(h, &p);
    return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y));
}

// Stamps the message with the time and state().cursorPos of this moment, which is why the mouse
// functions store the new position before anything else.
void queueInput(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ThreadQueue::current().postInput(MSG{h, msg, wParam, lParam, GetTickCount(), state().cursorPos});
}

// False for a window that is gone, or that enabledInTree() refuses; the message is then logged as
// dropped and the caller must not queue it.
bool acceptsInput(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = win(h);
    if (w && enabledInTree(w)) return true;
    logMessage(h, LoggedMessage::Dropped, msg, wParam, lParam, 0);
    return false;
}

void CALLBACK hoverTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    // A timer replaced by a later one may still fire; its id no longer matches and it must not
    // report a hover.
    if (g_track.hoverTimer != id) return;
    g_track.hoverTimer = 0;
    if (!(g_track.flags & TME_HOVER) || state().underPointer != g_track.hwnd) return;
    // One hover per request. The leave flag stays, so the window still hears when the pointer
    // goes.
    g_track.flags &= ~TME_HOVER;
    queueInput(g_track.hwnd, WM_MOUSEHOVER, mouseKeys(), clientPoint(g_track.hwnd, state().cursorPos));
}

// Starts the wait over. mouseMove() calls this on each move within the tracked window, so the
// hover comes only after the pointer has rested for the full hoverTime.
void startHoverTimer() {
    if (g_track.hoverTimer) KillTimer(nullptr, g_track.hoverTimer);
    g_track.hoverTimer = SetTimer(nullptr, 0, g_track.hoverTime, hoverTimerProc);
}

// The held state of a name as the windows read it (GetAsyncKeyState, the next events): down
// while any key of that name is.
void publishHeld(UINT vk) {
    // Only the top bit follows the held keys; the other bits of the byte are kept.
    BYTE& k = state().physical[vk & 0xFF];
    k = static_cast<BYTE>(g_keys.nameHeld(vk) ? (k | 0x80) : (k & ~0x80));
}

// A modifier held or not as the window system says, after a press or release the program did
// not see; true when that changed it.
bool setHeld(UINT vk, bool down) {
    // When the name already reads as wanted, nothing is touched, so a Shift held by its key code
    // is not replaced by one held by name.
    if (g_keys.nameHeld(vk) == down) return false;
    if (down)
        g_keys.changedElsewhere(KeyDelivery::keyOf(0, vk), vk, true);
    else
        g_keys.releasedElsewhere(vk);
    publishHeld(vk);
    return true;
}

// These names share the physical array with the keys but are unknown to g_keys, so keyboardState()
// must pass over them or it would clear buttons that are down.
bool isMouseButton(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || (vk >= 0x04 && vk <= 0x06); }

void leaveIfTracked(HWND nowUnder) {
    if (!g_track.hwnd || nowUnder == g_track.hwnd) return;
    HWND h = g_track.hwnd;
    const bool leave = (g_track.flags & TME_LEAVE) != 0;
    if (g_track.hoverTimer) KillTimer(nullptr, g_track.hoverTimer);
    // The request ends with the leave, so a window gets one WM_MOUSELEAVE for it and must call
    // TrackMouseEvent again for the next. A null nowUnder counts as having left.
    g_track = Tracking{};
    if (leave) queueInput(h, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

namespace detail {
// Clears each record here that names the window, so that no later move, hover or double click acts
// on a stale handle. Held keys belong to no window and stay.
void forgetWindowInput(HWND h) {
    if (g_track.hwnd == h) {
        if (g_track.hoverTimer) KillTimer(nullptr, g_track.hoverTimer);
        g_track = Tracking{};
    }
    if (state().underPointer == h) state().underPointer = nullptr;
    if (g_drag.hwnd == h) g_drag = Drag{};
    if (g_lastDown.hwnd == h) g_lastDown = LastDown{};
}

// Chooses the window from the focus as it is at this call, which may differ from the one key()
// queued the message for. False means that no window takes the key.
bool keyboardTarget(MSG* msg) {
    WindowState& st = state();
    HWND target = st.focus ? st.focus : st.active;
    if (target && acceptsInput(target, msg->message, msg->wParam, msg->lParam)) {
        msg->hwnd = target;
        return true;
    }
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        // Its character goes with it, or the next press of the key would take it.
        auto& q = pendingKeyChars();
        const UINT vk = static_cast<UINT>(msg->wParam & 0xFF);
        // The first match is the oldest press: with two presses of the same key waiting, dropping
        // the first leaves the second its own character.
        auto found = std::find_if(q.begin(), q.end(), [vk](const std::pair<UINT, wchar_t>& p) { return p.first == vk; });
        if (found != q.end()) q.erase(found);
    }
    return false;
}
}  // namespace detail

namespace Input {

void mouseMove(POINT screen) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    WindowState& st = state();
    st.cursorPos = screen;
    // During a drag the pointer is not hit-tested and no mouse message is queued, even if the
    // window is gone; the left button's release ends it in mouseButton().
    if (g_drag.hwnd) {
        Window* w = win(g_drag.hwnd);
        if (w) {
            int dx = screen.x - g_drag.start.x, dy = screen.y - g_drag.start.y;
            const RECT& r = g_drag.startRect;
            if (g_drag.kind == HTCAPTION) {
                MoveWindow(g_drag.hwnd, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
            } else {
                // The bottom edge stays put and the top stops at it. From top 100 and bottom 300,
                // moving by -20 gives top 80 and height 220; moving by 250 gives top 300 and
                // height 0.
                int top = std::min<int>(r.top + dy, r.bottom);
                MoveWindow(g_drag.hwnd, r.left, top, r.right - r.left, r.bottom - top, TRUE);
            }
        }
        return;
    }
    LRESULT code;
    HWND hit = hitTest(screen, &code);
    leaveIfTracked(hit);
    // Runs after leaveIfTracked(), which has emptied the request if the pointer went elsewhere.
    // With both handles null the flags are 0, so no timer starts.
    if (g_track.hwnd == hit && (g_track.flags & TME_HOVER)) startHoverTimer();
    st.underPointer = hit;
    // Capture redirects the message only; hover, leave and underPointer go by the window really
    // under the pointer.
    HWND target = st.capture ? st.capture : hit;
    if (!target) return;
    if (!acceptsInput(target, WM_MOUSEMOVE, mouseKeys(), clientPoint(target, screen))) return;
    // Sent at once, not queued, so its handler may destroy the target; the check below keeps a
    // move from being queued for a dead window.
    if (!st.capture) sendMessage(hit, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit), MAKELPARAM(code, WM_MOUSEMOVE));
    if (!win(target)) return;
    queueInput(target, WM_MOUSEMOVE, mouseKeys(), clientPoint(target, screen));
}

void mouseButton(Button button, bool down, POINT screen) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    WindowState& st = state();
    st.cursorPos = screen;
    const int vk = button == Left ? VK_LBUTTON : VK_RBUTTON;
    // Recorded before any early return, so the button reads correctly even when its event reaches
    // no window.
    st.physical[vk] = static_cast<BYTE>(down ? (st.physical[vk] | 0x80) : (st.physical[vk] & ~0x80));
    // The press that began the drag was never queued, so its release is kept back as well.
    if (!down && button == Left && g_drag.hwnd) {
        g_drag = Drag{};
        return;
    }
    LRESULT code;
    HWND hit = hitTest(screen, &code);
    st.underPointer = hit;
    HWND target = st.capture ? st.capture : hit;
    if (!target) return;
    const UINT downMsg = button == Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    if (down && !st.capture) {
        // A click activates the top-level window under it.
        HWND top = topLevelOf(hit);
        Window* tw = win(top);
        if (tw && enabledInTree(tw) && st.active != top) activate(top, true);
        // Activation runs window handlers, which may have destroyed the target.
        if (!win(target)) return;
    }
    // Each button's up message is its down message plus one: 0x0201 and 0x0202 for the left.
    if (!acceptsInput(target, down ? downMsg : downMsg + 1, mouseKeys(), clientPoint(target, screen))) return;
    if (down && !st.capture && button == Left && (code == HTCAPTION || code == HTTOP)) {
        // Not null: without capture the target is hit, and acceptsInput() has just found it alive.
        Window* w = win(hit);
        g_drag.hwnd = hit;
        g_drag.kind = code;
        g_drag.start = screen;
        g_drag.startRect = w->rect;
        return;
    }
    UINT msg = down ? downMsg : downMsg + 1;
    if (down) {
        Window* w = win(target);
        DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps. A press at 1000 ms, its
        // release, then a press at 1450 ms within 4 pixels each way make a double click, if the
        // class asks for them.
        bool dbl = g_lastDown.armed && g_lastDown.hwnd == target && g_lastDown.button == button &&
                   now - g_lastDown.time <= kDoubleClickMs && std::abs(screen.x - g_lastDown.pos.x) <= kDoubleClickPx &&
                   std::abs(screen.y - g_lastDown.pos.y) <= kDoubleClickPx && (w->classStyle & CS_DBLCLKS);
        if (dbl) {
            msg = button == Left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
            // Forgotten, so a third quick press is a plain down and not a second double click.
            g_lastDown = LastDown{};
        } else {
            g_lastDown = LastDown{target, button, now, screen, false};
        }
    } else if (g_lastDown.hwnd == target && g_lastDown.button == button) {
        g_lastDown.armed = true;
    }
    queueInput(target, msg, mouseKeys(), clientPoint(target, screen));
}

// Goes to the window under the pointer whatever holds capture or focus, and carries screen
// coordinates where the other mouse messages carry client ones.
void mouseWheel(int delta, POINT screen) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    state().cursorPos = screen;
    LRESULT code;
    HWND hit = hitTest(screen, &code);
    if (!hit) return;
    WPARAM w = MAKEWPARAM(mouseKeys(), static_cast<short>(delta));
    LPARAM l = MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y));
    if (!acceptsInput(hit, WM_MOUSEWHEEL, w, l)) return;
    queueInput(hit, WM_MOUSEWHEEL, w, l);
}

void pointerLeft() {
    VELMOR_DCHECK_UI_THREAD();
    leaveIfTracked(nullptr);
    state().underPointer = nullptr;
}

void key(UINT vk, bool down, bool autoRepeat, wchar_t ch, UINT keyCode) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    WindowState& st = state();
    vk &= 0xFF;
    const KeyDelivery::KeyId id = KeyDelivery::keyOf(keyCode, vk);
    // A key with no name (the program knows no key for it) counts only when held under the name
    // its press got.
    if (!vk && !(keyCode && g_keys.held(id))) return;
    const KeyDelivery::Delivery d = down ? g_keys.press(id, vk, ch, autoRepeat) : g_keys.release(id, vk);
    // Uses the name the press got, not vk: a key that is named differently at its release would
    // otherwise leave its first name held.
    publishHeld(d.vk);
    // Read after the update above: pressing Alt itself sets bit 29, while its release does not and
    // is a system key only through the VK_MENU test.
    const bool alt = (st.physical[VK_MENU] & 0x80) != 0;
    const bool sys = alt || d.vk == VK_F10 || d.vk == VK_MENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM l = 1;
    if (alt) l |= 1 << 29;
    // With Alt up, a first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
    if (d.nameWasDown) l |= 1 << 30;
    if (!down) l |= (1L << 30) | (1L << 31);
    // Checked only now, so that a Tab kept from the windows still counts as held or released.
    if (!d.passes) return;
    HWND target = st.focus ? st.focus : st.active;
    if (!target) return;
    if (!acceptsInput(target, msg, d.vk, l)) return;
    if (down) {
        auto& q = pendingKeyChars();
        if (q.size() > 256) q.pop_front();  // presses whose key-down never got retrieved
        q.emplace_back(d.vk, d.ch);
    }
    queueInput(target, msg, d.vk, l);
    // Another key of the same name is still down (the other Enter key, a second letter with
    // no code of its own): its name stays held once this release is retrieved.
    if (!down && g_keys.nameHeld(d.vk)) markHeldKeys();
}

void focusLost() {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    // The value at the time of the loss. If it reads 7 here and focusReturned() makes it 8 before
    // the mark is reached, the loss is ignored.
    const unsigned epoch = state().keyboardEpoch;
    markInput([epoch] {
        WindowState& st = state();
        if (st.keyboardEpoch != epoch) return;  // activated, or the keyboard came back, since
        if (Window* a = win(st.active)) {
            // Noted before the focus is cleared, and only when it lies in the active window, so
            // that the window's record never names a control of another.
            if (st.focus && (st.focus == st.active || IsChild(st.active, st.focus))) a->lastFocus = st.focus;
        }
        if (st.focus) setFocusInternal(nullptr);
        // Read again, because handlers run by the focus change may have altered it. It is cleared
        // before WM_ACTIVATE goes out, so the handler finds no active window.
        if (HWND old = st.active) {
            st.active = nullptr;
            if (win(old)) sendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        }
    });
}

void focusReturned() {
    VELMOR_DCHECK_UI_THREAD();
    ++state().keyboardEpoch;
}

void keyboardState(const std::vector<HeldKey>& held) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    // Keys held now first (one the event state held by name only is then known by its code),
    // then every other key is up.
    std::bitset<KeyDelivery::kKeys> now;
    for (const HeldKey& h : held) {
        if (!h.keyCode) continue;
        const KeyDelivery::KeyId id = KeyDelivery::keyOf(h.keyCode, h.vk);
        // A key without a name cannot be newly held, as name 0 means up, but it is still marked
        // below so that one already held is not let go.
        if (h.vk) g_keys.changedElsewhere(id, h.vk, true, h.ch);
        now.set(id);
    }
    // Gathered first, so that the table does not change while it is being walked. Keys held by
    // name only have ids from 256 and never occur in now, so those left over are let go too.
    std::vector<std::pair<KeyDelivery::KeyId, UINT>> gone;
    g_keys.forEachHeld([&](KeyDelivery::KeyId k, UINT vk) {
        if (!now.test(k)) gone.emplace_back(k, vk);
    });
    for (const auto& g : gone) g_keys.changedElsewhere(g.first, g.second, false);
    for (UINT vk = 0; vk < 256; ++vk)
        if (!isMouseButton(static_cast<int>(vk))) publishHeld(vk);
    markHeldKeys();
}

void modifiers(bool shift, bool control, bool alt) {
    VELMOR_DCHECK_UI_THREAD();
    registerWindowHooks();
    bool changed = setHeld(VK_SHIFT, shift);
    // setHeld() stands first in each expression so that it runs even when an earlier modifier has
    // changed.
    changed = setHeld(VK_CONTROL, control) || changed;
    changed = setHeld(VK_MENU, alt) || changed;
    // A press or release went elsewhere (to a window manager's grab, another program).
    if (changed) markHeldKeys();
}

bool isKeyDown(UINT vk) { return (state().physical[vk & 0xFF] & 0x80) != 0; }

}  // namespace Input
}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;
using namespace Velmor::Platform::detail;

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    if (!tme) return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
        if (g_track.hwnd == tme->hwndTrack) {
            // Drops only the named parts: cancelling the hover leaves a requested leave in force.
            g_track.flags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!(g_track.flags & TME_HOVER) && g_track.hoverTimer) {
                KillTimer(nullptr, g_track.hoverTimer);
                g_track.hoverTimer = 0;
            }
        }
        return TRUE;
    }
    if (!win(tme->hwndTrack)) return FALSE;
    if (state().underPointer != tme->hwndTrack) {
        // Not under the pointer: the leave is due at once.
        if (tme->dwFlags & TME_LEAVE) queueInput(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A request for another window replaces the old one without a leave message; one for the same
    // window adds its flags to those already set.
    if (g_track.hwnd != tme->hwndTrack) {
        if (g_track.hoverTimer) KillTimer(nullptr, g_track.hoverTimer);
        g_track = Tracking{};
        g_track.hwnd = tme->hwndTrack;
    }
    g_track.flags |= tme->dwFlags & (TME_HOVER | TME_LEAVE);
    if (tme->dwFlags & TME_HOVER) {
        // Kept in the request because mouseMove() restarts the timer with it.
        g_track.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? kHoverDefaultMs : tme->dwHoverTime;
        startHoverTimer();
    }
    return TRUE;
}

// Asks the windows themselves through WM_NCHITTEST, so their handlers run during this call. Null
// when no window claims the point.
HWND WindowFromPoint(POINT pt) {
    LRESULT code;
    return hitTest(pt, &code);
}
