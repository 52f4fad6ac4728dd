// Window objects: classes, creation, destruction, show and hide, geometry, messages.

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/ThreadQueue.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

namespace Velmor {
namespace Platform {
namespace detail {

// Defined in MessageLoop.cpp.
typedef LRESULT (*WindowDispatcher)(const MSG* msg);
void setWindowDispatcher(WindowDispatcher d);
typedef POINT (*CursorSource)();
void setCursorSource(CursorSource c);
typedef void (*RetrievalObserver)(const MSG* msg);
void setRetrievalObserver(RetrievalObserver o);
void onRetrieved(const MSG* msg);  // Keyboard.cpp
bool paintProvider(DWORD tid, HWND filter, MSG* msg, bool remove);  // Paint.cpp

namespace {
// Handles are counter values, not addresses. They start at 0x10000 and CreateWindowExW steps them
// by 2, so a handle kept after its window died finds nothing in the table instead of a newer
// window.
std::atomic<uintptr_t> g_nextHandle{0x10000};
// Borrowed, not owned. It may be null, so calls to it are made behind a null test and windows work
// without a host.
WindowHost* g_host = nullptr;
// Per thread, so a failure on one thread does not overwrite the code another is about to read.
// Calls that succeed leave it as it was: it means something only right after a failure.
thread_local DWORD t_lastError = 0;

// Entries pile up while `on` is set and stay readable after logging is switched off, until
// clearMessageLog empties them.
struct Log {
    bool on = false;
    std::vector<LoggedMessage> entries;
};
Log& messageLogState() {
    static Log l;
    return l;
}

// Delivers a retrieved message to its window. A message without a window, for a dead window or for
// a window of another thread is dropped with 0. The procedure may destroy the window, so `proc` is
// copied out first and `w` is not touched after the call.
LRESULT dispatchToWindow(const MSG* msg) {
    Window* w = win(msg->hwnd);
    if (!w || w->threadId != GetCurrentThreadId()) return 0;
    WNDPROC proc = w->proc;
    if (!proc) return 0;
    // Only this entry goes through callGuarded. sendMessage calls the procedure directly, so an
    // exception thrown in a nested send passes through it and out to its caller.
    LRESULT r = callGuarded<LRESULT>("window procedure", 0,
                                     [&] { return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam); });
    // Logged after the call because the result is part of the entry. Messages sent from inside the
    // procedure therefore stand before the one that caused them.
    logMessage(msg->hwnd, LoggedMessage::Posted, msg->message, msg->wParam, msg->lParam, r);
    return r;
}

// Follows parent links and stops at the first top-level window. Owner links are not followed, so a
// popup is not a descendant of the window that owns it.
bool isDescendantOrSelf(HWND h, HWND ancestor) {
    for (Window* w = win(h); w; w = w->isChild() ? win(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

// A thread message has no window and so does not pass a window filter. passesFilter has already
// dealt with the null and -1 filters before it asks here.
bool windowFilter(HWND msgHwnd, HWND filter) { return msgHwnd && isDescendantOrSelf(msgHwnd, filter); }

POINT cursorSource() { return state().cursorPos; }

// The handler may destroy the window, so a caller must look its handle up again before using `w`
// further. `reason` is 0 for a direct show or hide, or one of the SW_PARENT codes when the owner
// caused it.
void sendShow(Window* w, bool show, LPARAM reason) {
    sendMessage(w->handle, WM_SHOWWINDOW, show ? TRUE : FALSE, reason);
}

// Takes a handle, not a pointer, because callers arrive here after other notifications and the
// WM_SIZE handler may destroy the window.
void sendSizeMove(HWND h, WPARAM sizeKind, bool size, bool move) {
    Window* w = win(h);
    if (!w) return;
    if (size) sendMessage(h, WM_SIZE, sizeKind, MAKELPARAM(w->width(), w->height()));
    // Looked up again after WM_SIZE. If the handler moved the window, WM_MOVE then carries the
    // newer position.
    w = win(h);
    if (w && move) sendMessage(h, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
}

// Ends focus, capture and activation that sit in the window or below it.
void releaseFocusFrom(Window* w) {
    WindowState& st = state();
    if (st.focus && isDescendantOrSelf(st.focus, w->handle)) {
        // Picks the heir of the focus: a child hands it to its parent, an owned window to its
        // owner if that one is visible, enabled and not being destroyed. Otherwise nobody gets it.
        HWND next = nullptr;
        if (w->isChild()) {
            next = w->parent;
        } else if (w->owner) {
            Window* o = win(w->owner);
            if (o && !o->destroying && visibleInTree(o) && enabledInTree(o)) next = w->owner;
        }
        // An owner has to become the active window as well, so it goes through activate. Within
        // one top-level window, moving the focus is enough.
        if (next && !w->isChild()) {
            activate(next, true);
        } else {
            setFocusInternal(next);
        }
        // If the focus is still inside the subtree after the hand-over, it is taken away outright:
        // it must not stay on a window that is being hidden or destroyed.
        if (st.focus && isDescendantOrSelf(st.focus, w->handle)) setFocusInternal(nullptr);
    }
    if (st.active == w->handle) st.active = nullptr;
    if (st.capture && isDescendantOrSelf(st.capture, w->handle)) ReleaseCapture();
}

// Whether the window's destruction has begun: its own, a parent's, or its top-level
// window's owner's (owned windows go first).
bool isGoingAway(const Window* w) {
    for (; w; w = w->isChild() ? win(w->parent) : nullptr) {
        if (w->destroying) return true;
        // DestroyWindow marks the owner before it walks the owned windows, so this catches an
        // owned window whose own flag is not set yet.
        if (!w->isChild() && w->owner) {
            const Window* owner = win(w->owner);
            return owner && owner->destroying;
        }
    }
    return false;
}

// Parents before children. A window P with children A and B, where A has a child A1, gives P, A,
// A1, B. Handles are collected instead of pointers, since the messages sent while going through
// the list may destroy windows in it.
void collectPreOrder(HWND h, std::vector<HWND>& out) {
    Window* w = win(h);
    if (!w) return;
    out.push_back(h);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) collectPreOrder(c, out);
}

// Children before parents: the same tree gives A1, A, B, P, so a child receives its last message
// while its parent still exists.
void collectPostOrder(HWND h, std::vector<HWND>& out) {
    Window* w = win(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) collectPostOrder(c, out);
    out.push_back(h);
}

// Last step of a destruction, after WM_NCDESTROY. It cuts every link to the window that this file
// keeps and then frees it. The host is told first, while the handle can still be looked up.
void killWindow(HWND h) {
    Window* w = win(h);
    if (!w) return;
    if (g_host) g_host->windowDestroyed(h);
    if (auto q = ThreadQueue::find(w->threadId)) q->dropPostedFor(h);
    // Input and timers have no lock and belong to the owner thread, so they are taken from the
    // calling thread's queue. currentIfAny is used so that destroying a window does not make a
    // queue just to clear it.
    if (ThreadQueue* q = ThreadQueue::currentIfAny()) {
        q->dropInputFor(h);
        q->killTimersOf(h);
    }
    forgetWindowInput(h);
    WindowState& st = state();
    // Cleared directly, without messages: the window has already had its final one.
    if (st.focus == h) st.focus = nullptr;
    if (st.active == h) st.active = nullptr;
    if (st.capture == h) st.capture = nullptr;
    if (w->dc && gdiBridge().deleteDC) gdiBridge().deleteDC(w->dc);
    w->dc = nullptr;
    WindowTable& t = WindowTable::instance();
    if (Window* p = win(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), h), c.end());
    }
    t.topLevels.erase(std::remove(t.topLevels.begin(), t.topLevels.end(), h), t.topLevels.end());
    // Other windows may still name this one. An owned window that is left becomes unowned, and a
    // remembered focus is forgotten, so no dead handle stays behind.
    for (Window* other : t.all()) {
        if (other->owner == h) other->owner = nullptr;
        if (other->lastFocus == h) other->lastFocus = nullptr;
    }
    // Frees the Window, so this has to come last: the steps above still read `w`.
    t.remove(h);
}

void maximize(Window* w) {
    // The normal rectangle is saved only from the normal state. A minimised window saved it when
    // it was minimised, and saving again from a maximised one would replace it with the work area.
    if (!w->zoomed && !w->iconic) w->restoreRect = w->rect;
    w->zoomed = true;
    w->iconic = false;
    RECT r = w->rect;
    // A top-level window fills the work area of its nearest monitor. A child keeps its rectangle
    // and is merely marked maximised.
    if (!w->isChild()) {
        HMONITOR m = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
        if (GetMonitorInfoW(m, &mi)) w->rect = mi.rcWork;
    }
    resizeBuffer(w);
    invalidate(w, nullptr);
    HWND h = w->handle;
    if (g_host) g_host->windowStateChanged(h);
    notifyMoved(w);
    sendSizeMove(h, SIZE_MAXIMIZED, true, true);
}

// Hides or shows the windows directly owned by `owner`, changing WS_VISIBLE itself instead of
// calling ShowWindow, so that nothing is activated on the way.
void showOwned(HWND owner, bool show) {
    for (Window* o : WindowTable::instance().all()) {
        if (o->owner != owner) continue;
        if (!show && o->visible()) {
            o->style &= ~WS_VISIBLE;
            // Remembers that the owner's minimising hid this window. When the owner returns, only
            // windows with this mark are shown; one the program had hidden itself stays hidden.
            o->hiddenWithOwner = true;
            if (g_host) g_host->windowShown(o->handle, false);
            sendShow(o, false, SW_PARENTCLOSING);
        } else if (show && o->hiddenWithOwner) {
            o->hiddenWithOwner = false;
            o->style |= WS_VISIBLE;
            invalidate(o, nullptr);
            if (g_host) g_host->windowShown(o->handle, true);
            sendShow(o, true, SW_PARENTOPENING);
        }
    }
}

void minimize(Window* w) {
    if (w->iconic) return;
    // For a maximised window restoreRect already holds the normal rectangle. `rect` and `zoomed`
    // stay as they are, which lets restore bring the window back maximised.
    if (!w->zoomed) w->restoreRect = w->rect;
    w->iconic = true;
    HWND h = w->handle;
    if (g_host) g_host->windowStateChanged(h);
    showOwned(h, false);
    // `iconic` is set by now, so visibleInTree already counts the window as not visible when the
    // focus looks for a new place.
    if (Window* ww = win(h)) releaseFocusFrom(ww);
    sendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
}

// Undoes one step at a time. A window with normal rectangle R is maximised, then minimised: the
// first restore brings it back maximised with its rectangle untouched, the second sets `rect` to
// R. A window in the normal state is left alone and gets no messages.
void restore(Window* w) {
    if (!w->zoomed && !w->iconic) return;
    bool wasIconic = w->iconic;
    bool wasZoomed = w->zoomed;
    w->iconic = false;
    w->zoomed = false;
    HWND h = w->handle;
    if (wasIconic && wasZoomed) {
        w->zoomed = true;  // a maximised window minimised comes back maximised
    } else {
        w->rect = w->restoreRect;
    }
    resizeBuffer(w);
    invalidate(w, nullptr);
    if (g_host) g_host->windowStateChanged(h);
    notifyMoved(w);
    if (wasIconic) showOwned(h, true);
    // showOwned has run other windows' code, so the window is looked up again before its size and
    // position are announced.
    if ((w = win(h))) sendSizeMove(h, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, true, true);
}

}  // namespace

WindowTable& WindowTable::instance() {
    static WindowTable* t = new WindowTable;  // outlives static destructors
    return *t;
}

// The lock covers the look-up only. The pointer belongs to the table and dangles once remove has
// run for that handle, so it must not be kept across a call that can destroy the window.
Window* WindowTable::find(HWND h) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(reinterpret_cast<uintptr_t>(h));
    return it == windows_.end() ? nullptr : it->second.get();
}

// Copies the thread id under the lock, so a thread that posts to a window does not hold a Window
// that its owner may be freeing. 0 means there is no such window.
DWORD WindowTable::threadOf(HWND h) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(reinterpret_cast<uintptr_t>(h));
    return it == windows_.end() ? 0 : it->second->threadId;
}

// The table takes ownership. The returned pointer stays good while the table grows, since the map
// holds a unique_ptr and not the Window itself.
Window* WindowTable::add(std::unique_ptr<Window> w) {
    std::lock_guard<std::mutex> g(lock_);
    Window* raw = w.get();
    windows_[reinterpret_cast<uintptr_t>(raw->handle)] = std::move(w);
    return raw;
}

void WindowTable::remove(HWND h) {
    // Declared before the lock guard and therefore destroyed after it: the Window's destructor
    // runs with the table unlocked.
    std::unique_ptr<Window> dead;
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(reinterpret_cast<uintptr_t>(h));
    if (it == windows_.end()) return;
    dead = std::move(it->second);
    windows_.erase(it);
}

// A snapshot. A pointer in it is good only until its window is destroyed, which is why
// DestroyWindow turns the ones it needs into handles before it sends anything.
std::vector<Window*> WindowTable::all() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Window*> out;
    out.reserve(windows_.size());
    for (auto& kv : windows_) out.push_back(kv.second.get());
    return out;
}

int WindowTable::count() {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<int>(windows_.size());
}

// One state for the whole process, not one per thread: focus, active window, capture and cursor
// position.
WindowState& state() {
    static WindowState s;
    return s;
}

Window* win(HWND h) { return h ? WindowTable::instance().find(h) : nullptr; }

// If a parent link leads nowhere, the last window reached is the answer. An unknown handle gives
// null.
HWND topLevelOf(HWND h) {
    Window* w = win(h);
    while (w && w->isChild()) {
        Window* p = win(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// A child's rectangle is relative to its parent, so the origins of its ancestors are added up. A
// child at (10, 20) sized 30 x 40 in a top-level window at (100, 50) gives left 110, top 70, right
// 140, bottom 110.
RECT screenRect(const Window* w) {
    RECT r = w->rect;
    const Window* c = w;
    while (c->isChild()) {
        Window* p = win(c->parent);
        if (!p) break;
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
        c = p;
    }
    return r;
}

// Stricter than IsWindowVisible: a minimised window hides itself and its children here.
bool visibleInTree(const Window* w) {
    for (const Window* c = w; c; c = c->isChild() ? win(c->parent) : nullptr)
        if (!c->visible() || c->iconic) return false;
    return true;
}

bool neverActivated(const Window* top) { return top && !top->isChild() && (top->exStyle & WS_EX_NOACTIVATE) != 0; }

// A disabled ancestor disables the whole branch, and the top-level window must not lie under a
// modal one. IsWindowEnabled looks at the window's own flag alone.
bool enabledInTree(const Window* w) {
    for (const Window* c = w; c; c = c->isChild() ? win(c->parent) : nullptr) {
        if (!c->enabled()) return false;
        if (!c->isChild() && underModal(c)) return false;
    }
    return true;
}

// The class name is looked up after the message was handled, so it is empty when the handler
// destroyed the window.
void logMessage(HWND h, LoggedMessage::Kind kind, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result) {
    Log& l = messageLogState();
    if (!l.on) return;
    Window* w = win(h);
    l.entries.push_back(LoggedMessage{h, w ? w->className : std::wstring(), kind, msg, wParam, lParam, result});
}

// Calls the procedure at once on the calling thread, past the queue. Any Window pointer the caller
// holds may dangle afterwards, so the code here keeps the handle and calls win again after a send.
// A dead window or one without a procedure answers 0.
LRESULT sendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = win(h);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    LRESULT r = proc(h, msg, wParam, lParam);
    logMessage(h, LoggedMessage::Sent, msg, wParam, lParam, r);
    return r;
}

void notifyMoved(Window* w) {
    if (g_host) g_host->windowMoved(w->handle);
}

// A window owned (at any depth) by a topmost window is in the topmost band with it: an owned
// window always stays above its owner, so a drop-down list opened from a topmost floating
// window is not hidden behind that window.
static bool inTopmostBand(HWND h) {
    for (Window* w = win(h); w; w = w->owner ? win(w->owner) : nullptr)
        if (w->exStyle & WS_EX_TOPMOST) return true;
    return false;
}

void raiseTopLevel(HWND h) {
    Window* w = win(h);
    if (!w || w->isChild()) return;
    WindowTable& t = WindowTable::instance();
    // The front of this list is the top of the z-order.
    auto& z = t.topLevels;
    // The window and everything it owns move together; owned windows stay above it.
    std::vector<HWND> group;
    // Collects the window and what it owns at any depth, with an owner entered before its owned
    // windows. From the order X, A, B, h, where h owns A and B, the group comes out as h, B, A.
    // Reversed it is A, B, h, so the owned windows lie above their owner and keep their order
    // among themselves.
    std::vector<HWND> stack{h};
    while (!stack.empty()) {
        HWND cur = stack.back();
        stack.pop_back();
        group.push_back(cur);
        for (HWND o : z)
            if (Window* ow = win(o); ow && ow->owner == cur) stack.push_back(o);
    }
    std::vector<HWND> rest;
    for (HWND x : z)
        if (std::find(group.begin(), group.end(), x) == group.end()) rest.push_back(x);
    // Within the group: owned windows (last found) first, the window itself last.
    std::reverse(group.begin(), group.end());
    std::vector<HWND> topmostGroup, normalGroup;
    for (HWND x : group) (inTopmostBand(x) ? topmostGroup : normalGroup).push_back(x);
    // Rebuilt from top to bottom: topmost windows of the group, other topmost windows, the rest of
    // the group, the remaining windows. In the example above the result is A, B, h, X, or X, A, B,
    // h when X is topmost.
    std::vector<HWND> out;
    out.insert(out.end(), topmostGroup.begin(), topmostGroup.end());
    for (HWND x : rest)
        if (inTopmostBand(x)) out.push_back(x);
    out.insert(out.end(), normalGroup.begin(), normalGroup.end());
    for (HWND x : rest)
        if (!inTopmostBand(x)) out.push_back(x);
    // A running modal window and what it owns stay above everything else, topmost or not.
    if (modalWindow()) {
        // Moves the windows that are not under the modal one to the front. The partition is
        // stable, so the order worked out above holds within both halves.
        std::stable_partition(out.begin(), out.end(), [](HWND x) {
            Window* xw = win(x);
            return xw && !underModal(xw);
        });
    }
    z = out;
    if (g_host) g_host->windowRaised(h);
}

// Connects the window half to the queue and the message loop, which work through these function
// pointers. CreateWindowExW calls it each time, and the flag lets the first call alone do the
// work.
void registerWindowHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    setWindowDispatcher(dispatchToWindow);
    setWindowFilter(windowFilter);
    setPaintProvider(paintProvider);
    setKeyboardTarget(keyboardTarget);
    setCursorSource(cursorSource);
    setRetrievalObserver(onRetrieved);
}

}  // namespace detail

// The host stays the caller's. Windows that exist already are not announced to it.
void setWindowHost(WindowHost* host) { detail::g_host = host; }
WindowHost* windowHost() { return detail::g_host; }

// Visible and enabled are the window's own flags, without regard to its ancestors, while the
// rectangle is in screen coordinates even for a child.
bool getWindowInfo(HWND hwnd, WindowInfo* info) {
    detail::Window* w = detail::win(hwnd);
    if (!w || !info) return false;
    const detail::WindowState& st = detail::state();
    info->hwnd = hwnd;
    info->className = w->className;
    info->title = w->title;
    info->style = w->style;
    info->exStyle = w->exStyle;
    info->parent = w->isChild() ? w->parent : nullptr;
    info->owner = w->owner;
    info->rect = detail::screenRect(w);
    info->visible = w->visible();
    info->enabled = w->enabled();
    info->zoomed = w->zoomed;
    info->iconic = w->iconic;
    info->topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    info->layered = (w->exStyle & WS_EX_LAYERED) != 0;
    info->focused = st.focus == hwnd;
    info->capture = st.capture == hwnd;
    info->urgent = w->urgent;
    info->cursor = w->cursor;
    info->icon = w->iconBig ? w->iconBig : w->iconSmall;
    info->threadId = w->threadId;
    return true;
}

void placedByWindowSystem(HWND hwnd, const RECT& rect) {
    detail::Window* w = detail::win(hwnd);
    if (!w || w->isChild()) return;
    // Another size from outside ends the maximised state, a mere move does not: a maximised 1920 x
    // 1040 window placed elsewhere at that size stays maximised, at 800 x 600 it is no longer so.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Its restore size stays what it was, for a later maximise and restore.
    if (w->zoomed && !w->iconic && (width != w->width() || height != w->height())) w->zoomed = false;
    // SWP_NOSENDCHANGING skips the question for a minimum size, since this size has already been
    // decided outside.
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

// A copy, topmost window first, so a caller may create or destroy windows while walking it.
std::vector<HWND> topLevelWindows() { return detail::WindowTable::instance().topLevels; }

// A copy from bottom to top: the last child is the uppermost, the reverse of the top-level list.
std::vector<HWND> childWindows(HWND parent) {
    detail::Window* w = detail::win(parent);
    return w ? w->children : std::vector<HWND>{};
}

int liveWindowCount() { return detail::WindowTable::instance().count(); }

void setMessageLogging(bool on) { detail::messageLogState().on = on; }
const std::vector<LoggedMessage>& messageLog() { return detail::messageLogState().entries; }
void clearMessageLog() { detail::messageLogState().entries.clear(); }

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;
using namespace Velmor::Platform::detail;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD e) { t_lastError = e; }

// Registering a name again replaces the class. Windows made earlier keep their behaviour, because
// CreateWindowExW copied the class data into them.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowTable& t = WindowTable::instance();
    std::lock_guard<std::mutex> g(t.classLock);
    WindowClass& c = t.classes[wc->lpszClassName];
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.cursor = wc->hCursor;
    c.icon = wc->hIcon;
    // Made from the number of classes, so the first gives 0xC001. It tells success from the 0 of a
    // failure; it cannot stand in for the name, since the functions here refuse integer names.
    return static_cast<ATOM>(0xC000 + (t.classes.size() & 0x3FFF));
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR name, WNDCLASSEXW* wc) {
    if (!name || IS_INTRESOURCE(name) || !wc) return FALSE;
    WindowTable& t = WindowTable::instance();
    std::lock_guard<std::mutex> g(t.classLock);
    auto it = t.classes.find(name);
    if (it == t.classes.end()) return FALSE;
    *wc = WNDCLASSEXW{sizeof(WNDCLASSEXW), it->second.style, it->second.proc, 0, 0, nullptr, it->second.icon,
                      it->second.cursor, nullptr, nullptr, it->second.name.c_str(), nullptr};
    return TRUE;
}

// Windows of the class live on, as they hold their own copies of its procedure, style, cursor and
// icon.
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    if (!name || IS_INTRESOURCE(name)) return FALSE;
    WindowTable& t = WindowTable::instance();
    std::lock_guard<std::mutex> g(t.classLock);
    return t.classes.erase(name) ? TRUE : FALSE;
}

// Builds the window hidden, enters it in the table and under its parent or in the z-order, and
// only then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, so that handlers can already use
// the handle. After these steps the handle is looked up again, and a window destroyed by its own
// handler gives null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentOrOwner, HMENU menu, HINSTANCE instance, LPVOID param) {
    registerWindowHooks();
    ThreadQueue::current();  // a thread that makes a window gets a queue
    // Copied out so that classLock is free again before any message is sent: a procedure may
    // register or look up classes during its creation, and the mutex is not recursive.
    WindowClass cls;
    {
        WindowTable& t = WindowTable::instance();
        std::lock_guard<std::mutex> g(t.classLock);
        auto it = (className && !IS_INTRESOURCE(className)) ? t.classes.find(className) : t.classes.end();
        if (it == t.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        cls = it->second;
    }
    const bool child = (style & WS_CHILD) != 0;
    Window* parent = win(parentOrOwner);
    if (child && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A default x makes y meaningless as well, and a default width does the same to the height:
    // both become 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    auto w = std::make_unique<Window>();
    w->handle = reinterpret_cast<HWND>(g_nextHandle.fetch_add(2));
    w->threadId = GetCurrentThreadId();
    w->className = cls.name;
    w->title = windowName ? windowName : L"";
    w->classStyle = cls.style;
    w->classCursor = cls.cursor;
    w->iconBig = cls.icon;
    w->style = style & ~WS_VISIBLE;  // visible only once created
    w->exStyle = exStyle;
    w->proc = cls.proc;
    w->instance = instance;
    // For a child the menu argument carries its control id. A top-level window gets id 0.
    w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->restoreRect = w->rect;
    if (child) {
        w->parent = parentOrOwner;
    } else if (parent) {
        w->owner = topLevelOf(parentOrOwner);  // the owner is always a top-level window
    }
    HWND h = w->handle;
    Window* raw = WindowTable::instance().add(std::move(w));
    if (child) {
        // The end of the list is the top, so a new child lies above its siblings.
        parent->children.push_back(h);
    } else {
        // Put in front first, then sorted into its band by raiseTopLevel: a normal window ends up
        // below the topmost ones.
        WindowTable::instance().topLevels.insert(WindowTable::instance().topLevels.begin(), h);
        raiseTopLevel(h);
    }
    resizeBuffer(raw);
    if (g_host) g_host->windowCreated(h);

    // The handler sees the style as the caller gave it, WS_VISIBLE included, although the window
    // itself does not carry that bit yet. Position and size have had their defaults replaced.
    CREATESTRUCTW cs{param, instance, menu, parentOrOwner, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // Zero refuses the window. DefWindowProcW answers TRUE, so a procedure that handles this
    // message itself has to do so too.
    if (!sendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!win(h)) return nullptr;
    // Here -1 alone refuses; the 0 that DefWindowProcW gives lets creation go on.
    if (sendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!win(h)) return nullptr;
    sendSizeMove(h, SIZE_RESTORED, true, true);
    if (!win(h)) return nullptr;
    // A child is shown without activation. A top-level window goes through SW_SHOWNORMAL, which
    // may activate it.
    if (style & WS_VISIBLE) ShowWindow(h, child ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
    return win(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h) {
    Window* w = win(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A handler may call DestroyWindow for a window already on its way out. That succeeds and does
    // nothing, so no step runs twice.
    if (w->destroying) return TRUE;
    // A visible child is hidden and told so before it is marked. Its handler may destroy it, hence
    // the second look-up.
    if (w->isChild() && w->visible()) {
        w->style &= ~WS_VISIBLE;
        sendShow(w, false, 0);
        if (!(w = win(h)) || w->destroying) return TRUE;
    }
    // Set before the owned windows are walked: from here on ShowWindow refuses to show this window
    // and those it owns.
    w->destroying = true;
    // Owned windows go first. By handle: destroying one may destroy others (its own owned
    // windows), so pointers taken before would dangle.
    std::vector<HWND> owned;
    for (Window* o : WindowTable::instance().all())
        if (o->owner == h && !o->destroying) owned.push_back(o->handle);
    for (HWND o : owned)
        if (Window* ow = win(o)) {
            if (!ow->destroying) DestroyWindow(o);
        }
    w = win(h);
    if (!w) return TRUE;
    // The whole subtree is marked before its first message, so a handler that destroys or shows a
    // window below this one cannot interfere with the steps that follow.
    std::vector<HWND> pre;
    collectPreOrder(h, pre);
    for (HWND x : pre)
        if (Window* xw = win(x)) xw->destroying = true;
    // The whole subtree is hidden before anything of it is destroyed, parents before their
    // children, and each window that was shown hears it: a pane that lets go of what it
    // follows when hidden has let go before its destruction begins, whether it goes alone or
    // with the window it lies in. (A window being destroyed is never shown again.)
    for (HWND x : pre) {
        Window* xw = win(x);
        // A child hidden at the top of this function has lost its flag already and is not told a
        // second time.
        if (!xw || !(xw->style & WS_VISIBLE)) continue;
        xw->style &= ~WS_VISIBLE;
        if (!xw->isChild() && g_host) g_host->windowShown(x, false);
        sendShow(xw, false, 0);
    }
    if (!(w = win(h))) return TRUE;
    releaseFocusFrom(w);
    // Parents hear WM_DESTROY first, while their children still exist and can be asked for their
    // contents.
    for (HWND x : pre)
        if (win(x)) sendMessage(x, WM_DESTROY, 0, 0);
    // Collected anew, since the WM_DESTROY handlers may have changed the tree.
    std::vector<HWND> post;
    collectPostOrder(h, post);
    for (HWND x : post) {
        if (!win(x)) continue;
        sendMessage(x, WM_NCDESTROY, 0, 0);  // the final message: the object may delete itself
        killWindow(x);
    }
    return TRUE;
}

LRESULT SendMessageW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return sendMessage(h, msg, wParam, lParam); }

BOOL PostMessageW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window this becomes a message to the calling thread itself.
    if (!h) return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
    DWORD tid = WindowTable::instance().threadOf(h);
    if (!tid) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The shared pointer keeps the queue alive through the post, even if its thread ends
    // meanwhile.
    auto q = ThreadQueue::find(tid);
    if (!q) return FALSE;
    // The window's thread may end between the look-up and the post: its closed queue
    // refuses the message, and the sender must hear that it was not queued.
    return q->post(MSG{h, msg, wParam, lParam, GetTickCount(), state().cursorPos}) ? TRUE : FALSE;
}

// Goes past sendMessage, so when a replaced procedure passes a message on to the old one, the log
// does not show it twice.
LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = win(h);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of the command are not part of it: 0xF063 is taken as 0xF060,
            // SC_CLOSE.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    ShowWindow(h, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(h, SW_SHOWMAXIMIZED);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(h, SW_RESTORE);
                    return 0;
                case SC_CLOSE:
                    // Sent as WM_CLOSE instead of destroying right away, so the window's procedure
                    // can ask the user or refuse.
                    sendMessage(h, WM_CLOSE, 0, 0);
                    return 0;
                default:
                    return 0;  // SC_KEYMENU and the rest: nothing
            }
        case WM_SYSKEYDOWN:
            // The key arrives at the window with the keyboard, often a child, but Alt+F4 is meant
            // for the top-level window. From there it runs through WM_SYSCOMMAND and WM_CLOSE to
            // DestroyWindow, and a procedure can stop it at each stage.
            if (wParam == VK_F4) sendMessage(topLevelOf(h), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SETCURSOR: {
            // The parent decides first; otherwise the class cursor, when there is one.
            if (w->isChild() && w->parent && sendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            // The parent's handler may have destroyed this window.
            w = win(h);
            if (w && LOWORD(lParam) == HTCLIENT && w->classCursor) {
                SetCursor(w->classCursor);
                return TRUE;
            }
            return FALSE;
        }
        case WM_SETTEXT:
            w->title = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            if (g_host) g_host->windowTitleChanged(h);
            return TRUE;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->title.size());
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            // wParam is the buffer size with the terminator. For the title "Hello" and a size of
            // 4, n is min(5, 3) = 3: "Hel" and a zero are written and 3 is returned.
            size_t n = std::min<size_t>(w->title.size(), wParam - 1);
            wchar_t* out = reinterpret_cast<wchar_t*>(lParam);
            std::wmemcpy(out, w->title.data(), n);
            out[n] = 0;
            return static_cast<LRESULT>(n);
        }
        // Whatever is not ICON_SMALL sets the big icon. The former handle goes back to the sender
        // and is not destroyed here.
        case WM_SETICON: {
            HICON old = wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
            (wParam == ICON_SMALL ? w->iconSmall : w->iconBig) = reinterpret_cast<HICON>(lParam);
            if (g_host) g_host->windowIconChanged(h);
            return reinterpret_cast<LRESULT>(old);
        }
        // An empty paint cycle validates the window. Without it the window would still count as
        // needing paint and WM_PAINT would come again.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND h, int index) {
    Window* w = win(h);
    if (!w) return 0;
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_USERDATA:
            return w->userData;
        case GWL_STYLE:
            // The maximised and minimised states live in flags of their own and are added to the
            // style for the caller.
            return static_cast<LONG_PTR>(w->style | (w->zoomed ? WS_MAXIMIZE : 0) | (w->iconic ? WS_MINIMIZE : 0));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_ID:
            return w->id;
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        default:
            return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value) {
    Window* w = win(h);
    if (!w) return 0;
    // Read through the getter, so the old style includes the maximise and minimise bits.
    LONG_PTR old = GetWindowLongPtrW(h, index);
    switch (index) {
        case GWLP_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_USERDATA:
            w->userData = value;
            break;
        case GWL_STYLE: {
            // Visibility and enabled state change through ShowWindow and EnableWindow.
            DWORD keep = w->style & (WS_VISIBLE | WS_DISABLED | WS_CHILD);
            // Callers often read the style, change a bit and write it back. The maximise and
            // minimise bits the getter added are dropped here, and the visible, disabled and child
            // bits come from the window, so a stale or incomplete value cannot hide, enable or
            // re-parent it.
            w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_MAXIMIZE | WS_MINIMIZE)) | keep;
            break;
        }
        case GWL_EXSTYLE: {
            DWORD before = w->exStyle;
            w->exStyle = static_cast<DWORD>(value);
            // The bands of the z-order follow this bit, so the list is sorted again when it flips.
            if ((before ^ w->exStyle) & WS_EX_TOPMOST) raiseTopLevel(h);
            break;
        }
        case GWLP_ID:
            w->id = value;
            break;
        default:
            return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtrW(h, index)); }
LONG SetWindowLongW(HWND h, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrW(h, index, value)); }

int GetClassNameW(HWND h, LPWSTR out, int max) {
    Window* w = win(h);
    if (!w || !out || max <= 0) return 0;
    size_t n = std::min<size_t>(w->className.size(), static_cast<size_t>(max - 1));
    std::wmemcpy(out, w->className.data(), n);
    out[n] = 0;
    return static_cast<int>(n);
}

// Answers whether the window was visible before, not whether the call worked. Showing runs in
// steps: make visible, maximise or restore, then activate or raise, with the window looked up
// again after handlers have run.
BOOL ShowWindow(HWND h, int cmd) {
    Window* w = win(h);
    if (!w) return FALSE;
    const bool wasVisible = w->visible();
    // Handled before the isGoingAway test below: a window on its way out may still be hidden.
    if (cmd == SW_HIDE) {
        if (!wasVisible) return FALSE;
        // Cleared before WM_SHOWWINDOW, so a handler that asks already finds the window hidden.
        w->style &= ~WS_VISIBLE;
        if (g_host) g_host->windowShown(h, false);
        sendShow(w, false, 0);
        if ((w = win(h))) {
            releaseFocusFrom(w);
            if (Window* p = win(w->isChild() ? w->parent : nullptr)) invalidate(p, &w->rect);
        }
        return TRUE;
    }
    // A window whose destruction has begun (or its owner's: it goes first) stays hidden: what
    // it would show or follow on showing would outlive it.
    if (isGoingAway(w)) return wasVisible;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        if (!wasVisible) {
            w->style |= WS_VISIBLE;
            sendShow(w, true, 0);
            if (!(w = win(h))) return FALSE;
        }
        minimize(w);
        return wasVisible;
    }
    if (!wasVisible) {
        w->style |= WS_VISIBLE;
        // An explicit show ends the tie to the owner's minimising. Were the mark left, a later
        // hide by the program would be undone when the owner is restored.
        w->hiddenWithOwner = false;
        invalidate(w, nullptr);
        if (g_host) g_host->windowShown(h, true);
        sendShow(w, true, 0);
        if (!(w = win(h))) return FALSE;
    }
    // SW_SHOW brings back a minimised window but leaves a maximised one as it is, while
    // SW_SHOWNORMAL and SW_RESTORE undo both states. The two commands that do not activate leave a
    // minimised window minimised.
    if (cmd == SW_SHOWMAXIMIZED) {
        maximize(w);
    } else if (cmd == SW_RESTORE || (cmd == SW_SHOWNORMAL && (w->iconic || w->zoomed))) {
        restore(w);
    } else if (w->iconic && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA) {
        restore(w);
    }
    if (!(w = win(h))) return wasVisible;
    const bool activateIt = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && !w->isChild() && !neverActivated(w);
    if (activateIt) {
        activate(h, true);
    } else if (!w->isChild() && !wasVisible) {
        // A window newly shown without activation still comes to the top of its band.
        raiseTopLevel(h);
    }
    return wasVisible;
}

BOOL IsWindow(HWND h) { return win(h) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND h) {
    // Only the visible flags count: a minimised window (and its children) is still visible,
    // as callers that test IsIconic separately expect.
    for (Window* w = win(h); w; w = w->isChild() ? win(w->parent) : nullptr)
        if (!w->visible()) return FALSE;
    // The loop also ends without a finding for an unknown handle, so existence is tested here.
    return h && win(h) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND h) {
    Window* w = win(h);
    return w && w->enabled() ? TRUE : FALSE;
}

// Answers whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// only when the state really changes.
BOOL EnableWindow(HWND h, BOOL enable) {
    Window* w = win(h);
    if (!w) return FALSE;
    const BOOL wasDisabled = w->enabled() ? FALSE : TRUE;
    if (enable && !w->enabled()) {
        w->style &= ~WS_DISABLED;
        sendMessage(h, WM_ENABLE, TRUE, 0);
    } else if (!enable && w->enabled()) {
        // Set before focus and capture are taken away, so handlers that run then already see the
        // window as disabled.
        w->style |= WS_DISABLED;
        WindowState& st = state();
        // A disabled window keeps no focus and no capture.
        if (st.focus && (st.focus == h || IsChild(h, st.focus))) setFocusInternal(nullptr);
        if (st.capture && (st.capture == h || IsChild(h, st.capture))) ReleaseCapture();
        sendMessage(h, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsZoomed(HWND h) {
    Window* w = win(h);
    // A maximised window that is minimised keeps `zoomed` for its return, but does not count as
    // maximised meanwhile.
    return w && w->zoomed && !w->iconic ? TRUE : FALSE;
}

BOOL IsIconic(HWND h) {
    Window* w = win(h);
    return w && w->iconic ? TRUE : FALSE;
}

// True at any depth below `parent`, but not for the window itself nor for windows it merely owns.
BOOL IsChild(HWND parent, HWND h) {
    Window* w = win(h);
    while (w && w->isChild()) {
        if (w->parent == parent) return TRUE;
        w = win(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND h) {
    Window* w = win(h);
    if (!w) return nullptr;
    return w->isChild() ? w->parent : w->owner;
}

HWND GetWindow(HWND h, UINT cmd) {
    Window* w = win(h);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->isChild() ? nullptr : w->owner;
    // Children are stored from bottom to top. For A, B, C this gives C, and GW_HWNDNEXT then leads
    // to B, to A and to null.
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.back();
    // The next child of the same parent down the z-order (top-level windows have no list of
    // siblings here).
    if (cmd == GW_HWNDNEXT && w->isChild()) {
        Window* p = win(w->parent);
        if (!p) return nullptr;
        const auto it = std::find(p->children.begin(), p->children.end(), h);
        return it == p->children.end() || it == p->children.begin() ? nullptr : *(it - 1);
    }
    return nullptr;
}

HWND GetAncestor(HWND h, UINT flags) {
    Window* w = win(h);
    if (!w) return nullptr;
    if (flags == GA_PARENT) return w->isChild() ? w->parent : nullptr;
    HWND root = topLevelOf(h);
    // Climbs from the top-level window through its owners to the one that has none. Flags other
    // than GA_PARENT and GA_ROOTOWNER get the top-level window itself.
    if (flags == GA_ROOTOWNER) {
        while (Window* r = win(root)) {
            if (!r->owner) break;
            root = r->owner;
        }
    }
    return root;
}

// Searches from the top of the z-order, so the uppermost match wins. A null name matches anything,
// and windows being destroyed are passed over.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    for (HWND h : WindowTable::instance().topLevels) {
        Window* w = win(h);
        if (!w || w->destroying) continue;
        if (className && !IS_INTRESOURCE(className) && w->className != className) continue;
        if (windowName && w->title != windowName) continue;
        return h;
    }
    return nullptr;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(h, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = win(h);
    if (!w) return FALSE;
    RECT r = w->rect;
    // The move is worked out before the size, which builds on the new corner. From (10, 10, 110,
    // 60), a move to (50, 20) gives (50, 20, 150, 70), and a size of 200 x 80 then gives (50, 20,
    // 250, 100).
    if (!(flags & SWP_NOMOVE)) {
        r.right = x + (r.right - r.left);
        r.bottom = y + (r.bottom - r.top);
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        // A top-level window is never made smaller than it says it can be used at, unless the
        // size is already given from outside.
        if (!w->isChild() && !(flags & SWP_NOSENDCHANGING)) {
            // Starts as zeros, so a procedure that does not answer sets no minimum.
            MINMAXINFO limits{};
            sendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            if (!(w = win(h))) return FALSE;
            cx = std::max<int>(cx, limits.ptMinTrackSize.x);
            cy = std::max<int>(cy, limits.ptMinTrackSize.y);
        }
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    const bool moved = r.left != w->rect.left || r.top != w->rect.top;
    const bool sized = (r.right - r.left) != w->width() || (r.bottom - r.top) != w->height();
    if (!(flags & SWP_NOZORDER) && !w->isChild()) {
        // The bit changes before raiseTopLevel, which reads it to choose the band.
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        raiseTopLevel(h);
    }
    if (moved || sized) {
        if (Window* p = win(w->isChild() ? w->parent : nullptr)) {
            // The parent shows again where the child was, and under where it is now.
            const RECT before = w->rect;
            invalidate(p, &before);
            invalidate(p, &r);
        }
        // The new rectangle is in place before the host and the window hear of it, so handlers
        // that ask get the new values.
        w->rect = r;
        if (sized) resizeBuffer(w);
        // A changed size repaints the window even under SWP_NOREDRAW; a mere move honours the
        // flag.
        if (!(flags & SWP_NOREDRAW) || sized) invalidate(w, nullptr);
        notifyMoved(w);
        sendSizeMove(h, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, sized, moved);
    }
    if (!(w = win(h))) return TRUE;
    if ((flags & SWP_SHOWWINDOW) && !w->visible())
        ShowWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) && w->visible()) ShowWindow(h, SW_HIDE);
    // Looked up once more, since showing or hiding just above may have run handlers that destroyed
    // the window.
    if (!(flags & SWP_NOACTIVATE) && (w = win(h)) && !w->isChild() && w->visible()) activate(h, true);
    return TRUE;
}

BOOL GetWindowRect(HWND h, LPRECT r) {
    Window* w = win(h);
    if (!w || !r) return FALSE;
    *r = screenRect(w);
    return TRUE;
}

// The client area is as large as the window: no frame is subtracted, and ClientToScreen likewise
// starts from the window's own corner.
BOOL GetClientRect(HWND h, LPRECT r) {
    Window* w = win(h);
    if (!w || !r) return FALSE;
    *r = RECT{0, 0, w->width(), w->height()};
    return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
    Window* w = win(h);
    if (!w || !p) return FALSE;
    RECT r = screenRect(w);
    p->x += r.left;
    p->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT p) {
    Window* w = win(h);
    if (!w || !p) return FALSE;
    RECT r = screenRect(w);
    p->x -= r.left;
    p->y -= r.top;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    *p = state().cursorPos;
    return TRUE;
}

// Sets the title directly and sends no WM_SETTEXT, so the window's procedure does not hear of the
// change.
BOOL SetWindowTextW(HWND h, LPCWSTR text) {
    Window* w = win(h);
    if (!w) return FALSE;
    w->title = text ? text : L"";
    if (g_host) g_host->windowTitleChanged(h);
    return TRUE;
}

// Reads the stored title without sending WM_GETTEXT. A title that does not fit is cut, and the
// result has its terminator in either case.
int GetWindowTextW(HWND h, LPWSTR out, int max) {
    Window* w = win(h);
    if (!w || !out || max <= 0) return 0;
    size_t n = std::min<size_t>(w->title.size(), static_cast<size_t>(max - 1));
    std::wmemcpy(out, w->title.data(), n);
    out[n] = 0;
    return static_cast<int>(n);
}

// Counts without the terminator: a buffer for GetWindowTextW needs one character more.
int GetWindowTextLengthW(HWND h) {
    Window* w = win(h);
    return w ? static_cast<int>(w->title.size()) : 0;
}
