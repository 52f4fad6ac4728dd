// The x11 back end. Only top-level windows get an X window; children are regions of their
// top-level window's picture. What a paint changed is damage of the top-level window; its
// X11Presenter composes the damaged parts from the windows' back buffers (bottom to top,
// clipped to each parent) into the picture it keeps and puts them to the X window, with
// MIT-SHM where the server shares memory with us, else with XPutImage.
//
// There may be no window manager (Xvfb): the layer's rectangles are the truth, and the X
// windows are moved, sized, stacked and focused from them. Geometry, mapping and focus
// events that only echo an older request of ours are recognised by their serial and
// ignored, so a late echo never undoes a newer move.
//
// Under a window manager its rules hold (ICCCM, EWMH): a hidden window is withdrawn, not
// just unmapped, so that a map request still on its way to the manager cannot show it after
// all; the transient and above states are hints that it applies; iconic and normal come from
// its WM_STATE; and a map the program did not ask for is not a show. A window is mapped only
// once it has its first picture, so it never stands on the screen as an empty box.
//
// Threads: UI thread only. Xlib is used from this thread alone (no XInitThreads).

#include "platform/display/X11Display.h"

#include "platform/display/X11Clipboard.h"
#include "platform/display/X11KeyMap.h"
#include "platform/display/X11Keys.h"
#include "platform/display/X11MessageBox.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Input.h"
#include "platform/win32/Modal.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/WindowHost.h"

#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Xlib last: its macros (Status, None, Bool) must not leak into the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

#include "platform/display/X11Output.h"
#include "platform/display/X11Presenter.h"

namespace Velmor {
namespace Platform {

namespace {

// Xlib's default error handler ends the process; a request that fails because a window
// went away between two events must not. The code is kept for the calls that check it.
int g_xError = 0;
int onXError(Display*, XErrorEvent* e) {
    g_xError = e->error_code;
    return 0;
}

// Xlib's default for a broken connection prints and ends the process at once, before the
// program could commit its stores: the loss is only noted here (Xlib then drops every
// further request on that display), and pump() reports it to the program.
bool g_xConnectionLost = false;
int onXIOError(Display*) { return 0; }
void onXIOErrorExit(Display*, void*) { g_xConnectionLost = true; }

// Cairo keeps colours multiplied by alpha; icons want them straight.
unsigned long straightArgb(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto channel = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

// X coordinates are 16-bit on the wire, and a window has at least one pixel.
int clampCoord(long v) { return static_cast<int>(std::min<long>(std::max<long>(v, SHRT_MIN), SHRT_MAX)); }
int clampSize(long v) { return static_cast<int>(std::min<long>(std::max<long>(v, 1), SHRT_MAX)); }

struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};

enum AtomId {
    A_WM_PROTOCOLS,
    A_WM_DELETE_WINDOW,
    A_NET_WM_NAME,
    A_UTF8_STRING,
    A_NET_WM_PID,
    A_MOTIF_WM_HINTS,
    A_NET_WM_STATE,
    A_NET_WM_STATE_ABOVE,
    A_NET_WM_STATE_SKIP_TASKBAR,
    A_NET_WM_STATE_DEMANDS_ATTENTION,
    A_NET_WM_STATE_HIDDEN,
    A_NET_SUPPORTED,
    A_NET_WORKAREA,
    A_NET_CURRENT_DESKTOP,
    A_NET_SUPPORTING_WM_CHECK,
    A_NET_ACTIVE_WINDOW,
    A_NET_WM_ICON,
    A_WM_STATE,
    A_COUNT
};
const char* kAtomNames[A_COUNT] = {"WM_PROTOCOLS",
                                   "WM_DELETE_WINDOW",
                                   "_NET_WM_NAME",
                                   "UTF8_STRING",
                                   "_NET_WM_PID",
                                   "_MOTIF_WM_HINTS",
                                   "_NET_WM_STATE",
                                   "_NET_WM_STATE_ABOVE",
                                   "_NET_WM_STATE_SKIP_TASKBAR",
                                   "_NET_WM_STATE_DEMANDS_ATTENTION",
                                   "_NET_WM_STATE_HIDDEN",
                                   "_NET_SUPPORTED",
                                   "_NET_WORKAREA",
                                   "_NET_CURRENT_DESKTOP",
                                   "_NET_SUPPORTING_WM_CHECK",
                                   "_NET_ACTIVE_WINDOW",
                                   "_NET_WM_ICON",
                                   "WM_STATE"};

// One top-level window's X side.
struct XWin {
    HWND hwnd = nullptr;
    ::Window xid = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;  // ours to free (ARGB windows)
    // Geometry and map state as last asked of the server.
    int x = 0, y = 0, w = 1, h = 1;
    bool mapped = false;
    // Shown by the layer, and mapped as soon as these windows (itself and its visible
    // children as they were when it was shown) have painted their first picture.
    bool mapPending = false;
    std::vector<HWND> awaitingPaint;
    unsigned long geometrySerial = 0;
    unsigned long mapSerial = 0;
    bool reparented = false;  // a window manager put a frame around it
    // WM_STATE as the manager last set it (-1: none, or withdrawn), and whether it still has
    // to let go of a window withdrawn while it managed it (framed it or gave it a WM_STATE),
    // which it says by taking the WM_STATE away and (a reparenting one) giving the window
    // back to the root. The window is not mapped again before, or the manager, finishing
    // the withdrawal late, would clear the states written for the new map.
    long wmState = -1;
    bool withdrawing = false;
    // The picture.
    std::unique_ptr<X11Presenter> presenter;
    // Hints as last written.
    bool topmost = false, toolWindow = false, urgent = false;
};

class X11Display : public DisplayBackend {
public:
    ~X11Display() override { close(); }

    const char* name() const override { return "x11"; }
    bool open() override;
    void close() override;
    int waitFd() const override { return dpy_ ? ConnectionNumber(dpy_) : -1; }
    void pump() override;
    // Xlib reads events ahead while it waits for replies: the loop asks before it blocks.
    bool eventsOnlyOnDescriptor() const override { return true; }
    bool holdsEvents() override;
    void pumpIdle() override;

    void windowCreated(HWND h) override;
    void windowDestroyed(HWND h) override;
    void windowShown(HWND h, bool visible) override;
    void windowMoved(HWND h) override;
    void windowPresented(HWND h, const RECT& changed) override;
    void windowTitleChanged(HWND h) override;
    void windowIconChanged(HWND h) override;
    void windowRaised(HWND h) override;
    void windowActivated(HWND h) override;
    void windowStateChanged(HWND h) override;
    void urgencyChanged(HWND h, bool urgent) override;
    void cursorChanged(HCURSOR c) override;

    unsigned long xidOf(HWND h) const {
        auto it = windows_.find(h);
        return it == windows_.end() ? 0 : it->second.xid;
    }
    const X11PresentServer& presentServer() const { return presentServer_; }

private:
    XWin* find(HWND h) {
        auto it = windows_.find(h);
        return it == windows_.end() ? nullptr : &it->second;
    }
    XWin* findX(::Window xid) {
        auto it = byXid_.find(xid);
        return it == byXid_.end() ? nullptr : find(it->second);
    }
    HWND topOf(HWND h) const { return GetAncestor(h, GA_ROOT); }
    // A child appeared, moved or went: the whole top-level window is composed again.
    void damageAllOf(HWND anyWindow) {
        if (XWin* w = find(topOf(anyWindow))) w->presenter->damageAll();
    }

    void createFor(HWND h);
    void destroyFor(XWin& w);
    void syncGeometry(XWin& w);
    void writeNormalHints(XWin& w);
    void syncMapState(XWin& w);
    void withdraw(XWin& w);
    bool pictureReady(XWin& w);
    void mapWindowsWithPictures();
    void handleWmState(XWin& w);
    bool markedHidden(XWin& w);
    void writeTitle(XWin& w);
    void writeIcon(XWin& w);
    void writeNetState(XWin& w, Atom changed, bool on);
    void restack(HWND raised);
    void raiseAbove(const std::vector<HWND>& windows);
    bool keptAbove(HWND h) const;

    void flushPresents();
    void finishTurn();

    // Events of the X server, one handler each (handle sorts them out).
    void handle(XEvent& ev);
    void handleExpose(const XExposeEvent& ev);
    void handleButton(const XButtonEvent& ev, bool down);
    void handleEnter(const XCrossingEvent& ev);
    void handleLeave(const XCrossingEvent& ev);
    void handleFocusIn(const XFocusChangeEvent& ev);
    void handleFocusOut(const XFocusChangeEvent& ev);
    void handleClientMessage(const XClientMessageEvent& ev);
    void handleRootProperty(const XPropertyEvent& ev);
    void handleKey(XKeyEvent& ev, bool down);
    void handleKeymap(const XKeymapEvent& ev);
    // The name (VK) and character of a key event as the layout and the event's state give them.
    UINT nameKey(XKeyEvent& ev, wchar_t* ch);
    void takeModifiers(unsigned int state);
    void readAltMask();
    void handleConfigure(const XConfigureEvent& ev);
    void activateOnServer(HWND h, bool handOver);
    void askForKeyboard(const XWin& w, bool handOver);
    void askForKeyboardOnClick(::Window clicked);
    void handleMapChange(XWin& w, bool mappedNow, unsigned long serial);
    void readMonitors();
    void detectWindowManager();
    void windowManagerChanged();
    Cursor cursorFor(HCURSOR c);

    Display* dpy_ = nullptr;
    int screen_ = 0;
    ::Window root_ = 0;
    Atom atoms_[A_COUNT] = {};
    X11PresentServer presentServer_;
    bool randr_ = false;
    int randrEvent_ = 0;
    XVisualInfo argb_{};
    bool haveArgb_ = false;
    bool windowManager_ = false;
    // Whether the manager marks a minimised window _NET_WM_STATE_HIDDEN: then that mark, not
    // WM_STATE's iconic alone (also a window on another desktop, or shaded), says minimised.
    bool managerMarksHidden_ = false;
    // The manager's check window, watched: a manager that dies changes no property, and its
    // check window going away is all that says so.
    ::Window wmCheck_ = 0;
    XErrorHandler previousHandler_ = nullptr;
    XIOErrorHandler previousIOHandler_ = nullptr;
    std::unique_ptr<X11Clipboard> clipboard_;
    std::unique_ptr<X11KeyMap> keyMap_;

    std::map<HWND, XWin> windows_;
    std::map<::Window, HWND> byXid_;
    std::map<uintptr_t, Cursor> cursors_;
    ::Window pointerWindow_ = 0;
    unsigned long focusSerial_ = 0;
    // The window the server has just given the keyboard to, while the layer activates it.
    ::Window focusGiven_ = 0;
    // The server's time of the trader's last key or click in the program (0: none yet), the
    // cause of the activations that follow.
    Time userTime_ = 0;
    // The modifier bit of an event's state that Alt sets (Mod1 on the usual key maps).
    unsigned int altMask_ = Mod1Mask;
    // Crossing and focus changes between two of our own windows come as a leave and an
    // enter (an out and an in) in one batch; they count as leaving only when no enter
    // followed by the end of the batch.
    bool leavePending_ = false;
    bool focusOutPending_ = false;
};

X11Display* current() { return dynamic_cast<X11Display*>(currentDisplay()); }

bool X11Display::open() {
    VELMOR_DCHECK_UI_THREAD();
    if (dpy_) return true;
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) return false;
    previousHandler_ = XSetErrorHandler(onXError);
    previousIOHandler_ = XSetIOErrorHandler(onXIOError);
    XSetIOErrorExitHandler(dpy_, onXIOErrorExit, nullptr);
    g_xConnectionLost = false;
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    XInternAtoms(dpy_, const_cast<char**>(kAtomNames), A_COUNT, False, atoms_);

    // Auto-repeat then comes as presses without releases in between, as the windows expect.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(dpy_, True, &detectable);
    readAltMask();
    keyMap_ = std::make_unique<X11KeyMap>(dpy_);

    int major = 0, minor = 0;
    Bool pixmaps = False;
    presentServer_ = X11PresentServer{};
    presentServer_.dpy = dpy_;
    const char* shm = std::getenv("VELMOR_X11_SHM");
    presentServer_.sharedMemory =
        !(shm && std::strcmp(shm, "0") == 0) && XShmQueryVersion(dpy_, &major, &minor, &pixmaps) == True;
    if (presentServer_.sharedMemory) presentServer_.completionEvent = XShmGetEventBase(dpy_) + ShmCompletion;
    haveArgb_ = XMatchVisualInfo(dpy_, screen_, 32, TrueColor, &argb_) != 0;

    int randrError = 0;
    randr_ = XRRQueryExtension(dpy_, &randrEvent_, &randrError) == True;
    if (randr_) XRRSelectInput(dpy_, root_, RRScreenChangeNotifyMask);
    XSelectInput(dpy_, root_, PropertyChangeMask | StructureNotifyMask);
    detectWindowManager();
    readMonitors();
    clipboard_ = std::make_unique<X11Clipboard>(dpy_, root_);

    setMessageBoxPainter(paintX11MessageBox);
    setMessageBoxInteractive(true);

    // Windows made before the back end started get their X side now, bottom first.
    std::vector<HWND> tops = topLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) createFor(*it);
    XFlush(dpy_);
    return true;
}

void X11Display::close() {
    VELMOR_DCHECK_UI_THREAD();
    if (!dpy_) return;
    setMessageBoxPainter(nullptr);
    setMessageBoxInteractive(false);
    for (auto& entry : windows_) destroyFor(entry.second);
    windows_.clear();
    byXid_.clear();
    for (auto& c : cursors_) XFreeCursor(dpy_, c.second);
    cursors_.clear();
    clipboard_.reset();
    keyMap_.reset();
    XCloseDisplay(dpy_);  // on a lost connection: frees what the client held, sends nothing
    dpy_ = nullptr;
    wmCheck_ = 0;
    XSetErrorHandler(previousHandler_);
    XSetIOErrorHandler(previousIOHandler_);
}

// ---- windows ----------------------------------------------------------------------------

void X11Display::windowCreated(HWND h) {
    VELMOR_DCHECK_UI_THREAD();
    createFor(h);  // children stay regions of their top-level window's picture
}

void X11Display::createFor(HWND h) {
    if (!dpy_ || find(h)) return;
    WindowInfo info;
    if (!getWindowInfo(h, &info) || (info.style & WS_CHILD)) return;
    XWin w;
    w.hwnd = h;
    const bool layered = (info.exStyle & WS_EX_LAYERED) && haveArgb_;
    XSetWindowAttributes a{};
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel | CWBitGravity;
    // KeymapNotify: the keys held, right after each focus change and each entry of the pointer.
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | KeymapStateMask |
                   StructureNotifyMask | PropertyChangeMask;  // WM_STATE: what a window manager made of it
    a.background_pixmap = None;  // we paint every pixel: no flash of background on expose
    a.border_pixel = 0;
    a.bit_gravity = NorthWestGravity;
    if (layered) {
        w.visual = argb_.visual;
        w.depth = argb_.depth;
        w.colormap = XCreateColormap(dpy_, root_, w.visual, AllocNone);
        a.colormap = w.colormap;
        mask |= CWColormap;
    } else {
        w.visual = DefaultVisual(dpy_, screen_);
        w.depth = DefaultDepth(dpy_, screen_);
    }
    w.x = clampCoord(info.rect.left);
    w.y = clampCoord(info.rect.top);
    w.w = clampSize(info.rect.right - info.rect.left);
    w.h = clampSize(info.rect.bottom - info.rect.top);
    w.xid = XCreateWindow(dpy_, root_, w.x, w.y, static_cast<unsigned>(w.w), static_cast<unsigned>(w.h), 0, w.depth,
                          InputOutput, w.visual, mask, &a);
    w.presenter = std::make_unique<X11Presenter>(&presentServer_, w.xid, w.visual, w.depth);

    Atom protocols[] = {atoms_[A_WM_DELETE_WINDOW]};
    XSetWMProtocols(dpy_, w.xid, protocols, 1);
    XClassHint cls{const_cast<char*>("velmor"), const_cast<char*>("Velmor")};
    XSetClassHint(dpy_, w.xid, &cls);
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // Every caption is drawn by the skin: no decorations.
    MotifHints motif{2 /*decorations*/, 0, 0, 0, 0};
    XChangeProperty(dpy_, w.xid, atoms_[A_MOTIF_WM_HINTS], atoms_[A_MOTIF_WM_HINTS], 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    // The layer places windows; a window manager should keep the place it was given.
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = w.x;
    size.y = w.y;
    size.width = w.w;
    size.height = w.h;
    XSetWMNormalHints(dpy_, w.xid, &size);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    // A window the layer never activates asks for no keyboard: a window manager then neither
    // focuses it as it maps nor when it is clicked.
    hints.input = (info.exStyle & WS_EX_NOACTIVATE) ? False : True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy_, w.xid, &hints);
    if (info.owner)
        if (XWin* o = find(topOf(info.owner))) XSetTransientForHint(dpy_, w.xid, o->xid);

    byXid_[w.xid] = h;
    XWin& stored = windows_[h] = std::move(w);
    writeTitle(stored);
    writeIcon(stored);
    stored.topmost = keptAbove(h);
    stored.toolWindow = (info.exStyle & WS_EX_TOOLWINDOW) != 0;
    stored.urgent = info.urgent;
    writeNetState(stored, 0, false);
    if (stored.urgent) urgencyChanged(h, true);
    syncMapState(stored);
}

void X11Display::destroyFor(XWin& w) {
    if (pointerWindow_ == w.xid) pointerWindow_ = 0;
    w.presenter.reset();
    XDestroyWindow(dpy_, w.xid);
    if (w.colormap) XFreeColormap(dpy_, w.colormap);
    w.colormap = 0;
}

void X11Display::windowDestroyed(HWND h) {
    VELMOR_DCHECK_UI_THREAD();
    XWin* w = find(h);
    if (!w) {
        damageAllOf(h);  // a child: its top-level window loses that region
        return;
    }
    destroyFor(*w);
    byXid_.erase(w->xid);
    windows_.erase(h);
}

void X11Display::windowShown(HWND h, bool) {
    if (XWin* w = find(h))
        syncMapState(*w);
    else
        damageAllOf(h);
}

void X11Display::windowMoved(HWND h) {
    if (XWin* w = find(h))
        syncGeometry(*w);
    else
        damageAllOf(h);
}

// The changed part of a window's picture, as a part of its top-level window's: clipped to
// the window and to each of its ancestors, as the composition clips it.
void X11Display::windowPresented(HWND h, const RECT& changed) {
    const HWND top = topOf(h);
    XWin* w = find(top);
    if (!w) return;
    // A window still waiting for its first picture has it once each of these has painted.
    if (w->mapPending)
        w->awaitingPaint.erase(std::remove(w->awaitingPaint.begin(), w->awaitingPaint.end(), h), w->awaitingPaint.end());
    if (h == top) {
        w->presenter->damage(changed);
        return;
    }
    if (!IsWindowVisible(h)) return;  // not part of the picture
    RECT topRect;
    if (!GetWindowRect(top, &topRect)) return;
    RECT part = changed;
    for (HWND c = h; c && c != top; c = GetParent(c)) {
        RECT r;
        if (!GetWindowRect(c, &r)) return;
        const LONG dx = r.left - topRect.left, dy = r.top - topRect.top;
        if (c == h) part = RECT{part.left + dx, part.top + dy, part.right + dx, part.bottom + dy};
        const RECT bounds{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)};
        if (!IntersectRect(&part, &part, &bounds)) return;
    }
    w->presenter->damage(part);
}

void X11Display::windowTitleChanged(HWND h) {
    if (XWin* w = find(h)) writeTitle(*w);
}

void X11Display::windowIconChanged(HWND h) {
    if (XWin* w = find(h)) writeIcon(*w);
}

void X11Display::windowStateChanged(HWND h) {
    if (XWin* w = find(h)) {
        syncGeometry(*w);
        syncMapState(*w);
    }
}

void X11Display::syncGeometry(XWin& w) {
    RECT r;
    if (!GetWindowRect(w.hwnd, &r)) return;
    const int x = clampCoord(r.left), y = clampCoord(r.top);
    const int cw = clampSize(r.right - r.left), ch = clampSize(r.bottom - r.top);
    if (x == w.x && y == w.y && cw == w.w && ch == w.h) return;
    if (cw != w.w || ch != w.h) w.presenter->damageAll();
    w.x = x;
    w.y = y;
    w.w = cw;
    w.h = ch;
    // The hints first: a manager sizing the window on the request keeps the smallest size it
    // has read by then.
    writeNormalHints(w);
    w.geometrySerial = NextRequest(dpy_);
    XMoveResizeWindow(dpy_, w.xid, x, y, static_cast<unsigned>(cw), static_cast<unsigned>(ch));
    syncMapState(w);  // a window that became empty is unmapped, and the other way round
}

// Keeps a window manager's idea of the place in step (it reads the hints on map), and tells it
// the smallest size the window can be used at, which it keeps when it sizes the window. That
// size may depend on the screen (a window never asks for more than its monitor's work area):
// the hints are written again when the monitors change.
void X11Display::writeNormalHints(XWin& w) {
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = w.x;
    size.y = w.y;
    size.width = w.w;
    size.height = w.h;
    MINMAXINFO limits{};
    SendMessageW(w.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0) {
        size.flags |= PMinSize;
        size.min_width = limits.ptMinTrackSize.x;
        size.min_height = limits.ptMinTrackSize.y;
    }
    XSetWMNormalHints(dpy_, w.xid, &size);
}

void X11Display::syncMapState(XWin& w) {
    WindowInfo info;
    if (!getWindowInfo(w.hwnd, &info)) return;
    const bool want = info.visible && !info.iconic && info.rect.right > info.rect.left && info.rect.bottom > info.rect.top;
    if (want) {
        if (w.mapped || w.mapPending) return;
        // Mapped by mapWindowsWithPictures once it has painted: until then there is nothing
        // to show but a black box (or what lay under it).
        w.mapPending = true;
        w.awaitingPaint.clear();
        std::vector<HWND> pending{w.hwnd};
        while (!pending.empty()) {
            const HWND h = pending.back();
            pending.pop_back();
            if (h != w.hwnd && !(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE)) continue;
            if (GetUpdateRect(h, nullptr, FALSE)) w.awaitingPaint.push_back(h);
            for (HWND child : childWindows(h)) pending.push_back(child);
        }
        return;
    }
    w.mapPending = false;
    w.awaitingPaint.clear();
    if (!w.mapped) return;
    w.mapped = false;
    w.mapSerial = NextRequest(dpy_);
    if (info.iconic && windowManager_)
        XIconifyWindow(dpy_, w.xid, screen_);
    else
        withdraw(w);
}

// ICCCM's withdrawal: the unmap, and a synthetic UnmapNotify to the root for the manager,
// which may not have mapped the window yet (its map request still queued), so that it does
// not map it later after all. Without a manager nobody listens to the second part.
void X11Display::withdraw(XWin& w) {
    XWithdrawWindow(dpy_, w.xid, screen_);
    w.withdrawing = windowManager_ && (w.reparented || (w.wmState != -1 && w.wmState != WithdrawnState));
}

// The window has its first picture once every window that had a paint coming when it was
// shown has painted, or no longer waits for it (validated, hidden, destroyed).
bool X11Display::pictureReady(XWin& w) {
    auto stillWaiting = [&](HWND h) {
        if (!IsWindow(h) || !IsWindowVisible(h)) return false;
        return GetUpdateRect(h, nullptr, FALSE) != FALSE;
    };
    w.awaitingPaint.erase(
        std::remove_if(w.awaitingPaint.begin(), w.awaitingPaint.end(), [&](HWND h) { return !stillWaiting(h); }),
        w.awaitingPaint.end());
    return w.awaitingPaint.empty();
}

void X11Display::mapWindowsWithPictures() {
    std::vector<HWND> ready;
    for (auto& entry : windows_)
        if (entry.second.mapPending && !entry.second.withdrawing && pictureReady(entry.second))
            ready.push_back(entry.first);
    if (ready.empty()) return;
    for (HWND h : ready) {
        XWin& w = windows_[h];
        w.mapPending = false;
        // A manager drops _NET_WM_STATE when it withdraws a window: the states are ours
        // again to write, before the map.
        writeNetState(w, 0, false);
        w.mapped = true;
        w.mapSerial = NextRequest(dpy_);
        XMapWindow(dpy_, w.xid);
        w.presenter->damageAll();  // presented right after, in the same batch of requests
    }
    if (windowManager_)
        raiseAbove(ready);
    else
        restack(nullptr);
    // The layer activated it when it was shown; the server hears of it now that it can.
    const HWND active = GetActiveWindow();
    if (std::find(ready.begin(), ready.end(), active) != ready.end()) windowActivated(active);
}

void X11Display::writeTitle(XWin& w) {
    WindowInfo info;
    if (!getWindowInfo(w.hwnd, &info)) return;
    const std::string utf8 = wideToUtf8(info.title);
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    const int n = static_cast<int>(utf8.size());
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_NAME], atoms_[A_UTF8_STRING], 8, PropModeReplace, data, n);
    XChangeProperty(dpy_, w.xid, XA_WM_NAME, ascii ? XA_STRING : atoms_[A_UTF8_STRING], 8, PropModeReplace, data, n);
}

// The window's icon is a compiled-in PNG resource named by the icon handle's id; it becomes
// _NET_WM_ICON (width, height, then straight ARGB rows, one pixel per long as Xlib wants
// format 32). No icon, or one that cannot be read, removes the property.
void X11Display::writeIcon(XWin& w) {
    WindowInfo info;
    if (!getWindowInfo(w.hwnd, &info)) return;
    cairo_surface_t* picture = nullptr;
    if (info.icon && IS_INTRESOURCE(info.icon)) {
        HRSRC res = FindResourceW(nullptr, reinterpret_cast<LPCWSTR>(info.icon), L"PNG");
        const void* bytes = res ? LockResource(LoadResource(nullptr, res)) : nullptr;
        if (bytes) picture = PngCodec::decode(bytes, SizeofResource(nullptr, res));
    }
    const int kMaxSide = 256;  // what a window manager shows; a larger picture is refused
    if (!picture || cairo_image_surface_get_width(picture) > kMaxSide ||
        cairo_image_surface_get_height(picture) > kMaxSide) {
        if (picture) cairo_surface_destroy(picture);
        XDeleteProperty(dpy_, w.xid, atoms_[A_NET_WM_ICON]);
        return;
    }
    cairo_surface_flush(picture);
    const int iw = cairo_image_surface_get_width(picture), ih = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    std::vector<unsigned long> icon;
    icon.reserve(2 + static_cast<size_t>(iw) * ih);
    icon.push_back(static_cast<unsigned long>(iw));
    icon.push_back(static_cast<unsigned long>(ih));
    for (int y = 0; y < ih; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < iw; ++x) icon.push_back(straightArgb(row[x]));
    }
    cairo_surface_destroy(picture);
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_ICON], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

// _NET_WM_STATE belongs to the window manager while a window is mapped: then a change is
// asked of it by a client message; otherwise (and always without one) the property is ours.
void X11Display::writeNetState(XWin& w, Atom changed, bool on) {
    if (windowManager_ && w.mapped && changed) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w.xid;
        ev.xclient.message_type = atoms_[A_NET_WM_STATE];
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = on ? 1 : 0;
        ev.xclient.data.l[1] = static_cast<long>(changed);
        ev.xclient.data.l[3] = 1;  // a normal application
        XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        return;
    }
    Atom states[3];
    int n = 0;
    if (w.topmost) states[n++] = atoms_[A_NET_WM_STATE_ABOVE];
    if (w.toolWindow) states[n++] = atoms_[A_NET_WM_STATE_SKIP_TASKBAR];
    if (w.urgent) states[n++] = atoms_[A_NET_WM_STATE_DEMANDS_ATTENTION];
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), n);
}

void X11Display::restack(HWND raised) {
    if (windowManager_) {
        if (raised) raiseAbove({raised});
        return;
    }
    std::vector<::Window> order;  // front first, as XRestackWindows takes them
    for (HWND h : topLevelWindows())
        if (XWin* w = find(h)) order.push_back(w->xid);
    if (order.size() > 1) XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
}

// Frames are the window manager's: it is asked to raise, window by window. The lowest of the
// given windows goes up first, then, bottom to top, every window of ours that the layer keeps
// in front of it (its owned windows, topmost ones, a running modal window), so that where our
// windows overlap the manager ends with the layer's order (it puts a window it maps on top).
void X11Display::raiseAbove(const std::vector<HWND>& windows) {
    const std::vector<HWND> order = topLevelWindows();  // front first
    size_t lowest = order.size();
    for (size_t i = 0; i < order.size(); ++i)
        if (std::find(windows.begin(), windows.end(), order[i]) != windows.end()) lowest = i;
    for (size_t i = std::min(lowest + 1, order.size()); i-- > 0;)
        if (XWin* w = find(order[i]); w && w->mapped) XRaiseWindow(dpy_, w->xid);
}

// The windows the layer keeps above the plain ones, which the manager keeps in its "above"
// layer: topmost ones, what a topmost window owns (its drop lists), and a running modal window.
bool X11Display::keptAbove(HWND h) const {
    if (isModalWindow(h)) return true;
    for (HWND w = h; w; w = GetWindow(w, GW_OWNER))
        if (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) return true;
    return false;
}

void X11Display::windowRaised(HWND h) {
    if (XWin* w = find(h)) {
        // Topmost can change with the order (SetWindowPos HWND_TOPMOST), and so can modality.
        const bool topmost = keptAbove(h);
        if (topmost != w->topmost) {
            w->topmost = topmost;
            writeNetState(*w, atoms_[A_NET_WM_STATE_ABOVE], topmost);
        }
    }
    restack(h);
}

void X11Display::windowActivated(HWND h) {
    // The layer follows a focus the server gave: asking the server for that same focus again
    // would take the keyboard back from a program that took it since. (A window under a modal
    // one hands it on once the layer has followed: handleFocusIn.)
    if (!focusGiven_) activateOnServer(h, false);
}

void X11Display::activateOnServer(HWND h, bool handOver) {
    XWin* w = find(h);
    if (!w) return;
    // Focus events from before this activation echo an older one: they are stale from now,
    // also while the window waits for its first picture to be mapped (and given the focus).
    focusSerial_ = NextRequest(dpy_);
    if (!w->mapped) return;
    if (windowManager_) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w->xid;
        ev.xclient.message_type = atoms_[A_NET_ACTIVE_WINDOW];
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;  // a normal application
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        askForKeyboard(*w, handOver);
    }
}

// Without a manager the program asks the server for the keyboard itself, and never takes it
// from a program that took it after what caused the request. An activation asks as of the
// trader's last key or click in the program, as the desktop's convention has it, so that the
// server refuses it when another program's focus is newer. A hand-over (the keyboard given to
// a window a modal one disables) goes only while the keyboard is still the program's. What
// the server then holds decides, under a grab so that nothing comes between the look and the
// request: a keyboard still the program's (on another of its windows) or nobody's (gone back
// to the screen as a window closed) is taken; one that another program holds stays there, and
// the layer follows.
void X11Display::askForKeyboard(const XWin& w, bool handOver) {
    XGrabServer(dpy_);
    if (!handOver) XSetInputFocus(dpy_, w.xid, RevertToParent, userTime_ ? userTime_ : CurrentTime);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    const bool nobodys = focus == None || focus == PointerRoot || focus == root_;
    const bool elsewhere = focus != w.xid && !nobodys && !findX(focus);
    if (focus != w.xid && !elsewhere) XSetInputFocus(dpy_, w.xid, RevertToParent, CurrentTime);
    XUngrabServer(dpy_);
    XFlush(dpy_);
    if (elsewhere) Input::focusLost();
}

void X11Display::urgencyChanged(HWND h, bool urgent) {
    XWin* w = find(h);
    if (!w) return;
    XWMHints* old = XGetWMHints(dpy_, w->xid);
    XWMHints hints{};
    if (old) {
        hints = *old;
        XFree(old);
    }
    hints.flags = urgent ? (hints.flags | XUrgencyHint) : (hints.flags & ~XUrgencyHint);
    XSetWMHints(dpy_, w->xid, &hints);
    w->urgent = urgent;
    writeNetState(*w, atoms_[A_NET_WM_STATE_DEMANDS_ATTENTION], urgent);
}

Cursor X11Display::cursorFor(HCURSOR c) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(c);
    auto it = cursors_.find(id);
    if (it != cursors_.end()) return it->second;
    unsigned shape;
    switch (id) {
        case 32649: shape = XC_hand2; break;                // IDC_HAND
        case 32645: shape = XC_sb_v_double_arrow; break;    // IDC_SIZENS
        case 32644: shape = XC_sb_h_double_arrow; break;    // IDC_SIZEWE
        case 32513: shape = XC_xterm; break;                // IDC_IBEAM
        case 32514: shape = XC_watch; break;                // IDC_WAIT
        default: shape = XC_left_ptr; break;                // IDC_ARROW and anything else
    }
    Cursor x = XCreateFontCursor(dpy_, shape);
    cursors_[id] = x;
    return x;
}

void X11Display::cursorChanged(HCURSOR c) {
    if (!dpy_) return;
    Cursor x = cursorFor(c);
    if (XWin* w = findX(pointerWindow_)) {
        XDefineCursor(dpy_, w->xid, x);
        return;
    }
    for (auto& entry : windows_) XDefineCursor(dpy_, entry.second.xid, x);
}

// ---- pictures ----------------------------------------------------------------------------

void X11Display::flushPresents() {
    if (!presentServer_.damaged) return;
    presentServer_.damaged = false;
    for (auto& entry : windows_) {
        XWin& w = entry.second;
        // An unmapped window keeps its damage; it is composed whole when mapped again.
        if (w.mapped && w.presenter->hasDamage()) w.presenter->present(w.hwnd, w.w, w.h);
    }
}

// ---- events -----------------------------------------------------------------------------

void X11Display::pump() {
    VELMOR_DCHECK_UI_THREAD();
    if (!dpy_) return;
    if (g_xConnectionLost) {
        // The server is gone: the windows with it. Nothing is polled or drawn any more.
        close();
        reportDisplayLost();
        return;
    }
    // A modal loop started from an event's handling pumps from inside this one: it reads on
    // where the outer pump stopped, so the modal window gets its input.
    mapWindowsWithPictures();
    flushPresents();
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type == MotionNotify && XPending(dpy_) > 0) {
            // Only the newest position of a run of moves matters.
            XEvent next;
            XPeekEvent(dpy_, &next);
            if (next.type == MotionNotify && next.xmotion.window == ev.xmotion.window) continue;
        }
        handle(ev);
        if (!dpy_) return;  // a loop inside the handling found the server gone
    }
    if (leavePending_) {
        leavePending_ = false;
        pointerWindow_ = 0;
        Input::pointerLeft();
    }
    if (focusOutPending_) {
        focusOutPending_ = false;
        // The focus may have gone to another window of ours whose FocusIn is not read yet (the
        // pair can come in two reads): only a focus outside the program is a loss.
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &focus, &revert);
        if (!findX(focus) && GetActiveWindow()) Input::focusLost();
    }
    finishTurn();
    if (g_xConnectionLost) {
        close();
        reportDisplayLost();
    }
}

bool X11Display::holdsEvents() {
    VELMOR_DCHECK_UI_THREAD();
    return dpy_ && (g_xConnectionLost || XPending(dpy_) > 0);
}

// A turn on which the server sent nothing: a window shown by a timer, a posted call or a
// push is mapped all the same, and what was painted goes out.
void X11Display::pumpIdle() {
    VELMOR_DCHECK_UI_THREAD();
    if (!dpy_) return;
    if (g_xConnectionLost) {
        pump();
        return;
    }
    finishTurn();
}

// What every turn owes the screen, however it was woken: nothing else would map a window
// that got its first picture while no event of the server came in.
void X11Display::finishTurn() {
    mapWindowsWithPictures();
    flushPresents();
    // Only what was drawn or asked goes out: an XFlush with nothing to send still reads the
    // connection, a system call per loop turn that the look before the loop waits makes anyway.
    if (x11OutputPending(dpy_)) XFlush(dpy_);
}

void X11Display::handle(XEvent& ev) {
    if (presentServer_.completionEvent >= 0 && ev.type == presentServer_.completionEvent) {
        if (XWin* w = findX(reinterpret_cast<XShmCompletionEvent&>(ev).drawable)) w->presenter->completed();
        return;
    }
    if (randr_ && ev.type == randrEvent_ + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&ev);
        readMonitors();
        return;
    }
    if (clipboard_ && clipboard_->handle(ev)) return;
    switch (ev.type) {
        case Expose: handleExpose(ev.xexpose); return;
        case ConfigureNotify:
            if (ev.xconfigure.window == root_) {
                readMonitors();
                return;
            }
            handleConfigure(ev.xconfigure);
            return;
        case DestroyNotify:
            if (wmCheck_ && ev.xdestroywindow.window == wmCheck_) windowManagerChanged();
            return;
        case ReparentNotify:
            if (XWin* w = findX(ev.xreparent.window)) {
                w->reparented = ev.xreparent.parent != root_;
                if (!w->reparented && (w->wmState == -1 || w->wmState == WithdrawnState)) w->withdrawing = false;
            }
            return;
        case MapNotify:
            if (XWin* w = findX(ev.xmap.window)) handleMapChange(*w, true, ev.xmap.serial);
            return;
        case UnmapNotify:
            if (XWin* w = findX(ev.xunmap.window)) handleMapChange(*w, false, ev.xunmap.serial);
            return;
        case MotionNotify:
            pointerWindow_ = ev.xmotion.window;
            takeModifiers(ev.xmotion.state);
            Input::mouseMove(POINT{ev.xmotion.x_root, ev.xmotion.y_root});
            return;
        case ButtonPress:
        case ButtonRelease: handleButton(ev.xbutton, ev.type == ButtonPress); return;
        case EnterNotify: handleEnter(ev.xcrossing); return;
        case LeaveNotify: handleLeave(ev.xcrossing); return;
        case KeyPress:
        case KeyRelease: handleKey(ev.xkey, ev.type == KeyPress); return;
        case KeymapNotify: handleKeymap(ev.xkeymap); return;
        case FocusIn: handleFocusIn(ev.xfocus); return;
        case FocusOut: handleFocusOut(ev.xfocus); return;
        case ClientMessage: handleClientMessage(ev.xclient); return;
        case PropertyNotify:
            if (ev.xproperty.window == root_)
                handleRootProperty(ev.xproperty);
            else if (XWin* w = findX(ev.xproperty.window);
                     w && (ev.xproperty.atom == atoms_[A_WM_STATE] || ev.xproperty.atom == atoms_[A_NET_WM_STATE]))
                handleWmState(*w);  // a manager may write either first
            return;
        case MappingNotify:
            // A changed key map (a layout set, or a spare key code xdotool binds) must be re-read.
            if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier) {
                XRefreshKeyboardMapping(&ev.xmapping);
                readAltMask();
            }
            return;
        default:
            return;
    }
}

void X11Display::handleExpose(const XExposeEvent& ev) {
    XWin* w = findX(ev.window);
    if (!w) return;
    // The picture we keep is current: it is put back as it is, and nothing paints again.
    w->presenter->expose(RECT{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height});
}

void X11Display::handleButton(const XButtonEvent& ev, bool down) {
    const POINT p{ev.x_root, ev.y_root};
    userTime_ = ev.time;
    pointerWindow_ = ev.window;
    takeModifiers(ev.state);
    if (down && (ev.button == Button1 || ev.button == Button3)) askForKeyboardOnClick(ev.window);
    switch (ev.button) {
        case Button1: Input::mouseButton(Input::Left, down, p); break;
        case Button3: Input::mouseButton(Input::Right, down, p); break;
        case Button4:
            if (down) Input::mouseWheel(WHEEL_DELTA, p);
            break;
        case Button5:
            if (down) Input::mouseWheel(-WHEEL_DELTA, p);
            break;
        default: break;  // middle and horizontal wheel: the windows use neither
    }
}

// Without a manager a click on the window the layer takes for active activates nothing, so
// nothing would ask for the keyboard: where the server's focus is not the program's (another
// program took it, and the layer has not followed yet: the loss was read in this same turn, or
// still waits behind earlier input), the click asks for it as of its own time. The server
// refuses when the other program took the keyboard after the click.
void X11Display::askForKeyboardOnClick(::Window clicked) {
    if (windowManager_) return;
    XWin* w = findX(clicked);
    if (!w || !w->mapped || GetActiveWindow() != w->hwnd || !IsWindowEnabled(w->hwnd)) return;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (!findX(focus)) askForKeyboard(*w, false);
}

void X11Display::handleEnter(const XCrossingEvent& ev) {
    if (!findX(ev.window)) return;
    leavePending_ = false;
    pointerWindow_ = ev.window;
    if (ev.mode == NotifyNormal) Input::mouseMove(POINT{ev.x_root, ev.y_root});
}

void X11Display::handleLeave(const XCrossingEvent& ev) {
    if (!findX(ev.window) || ev.detail == NotifyInferior) return;
    if (ev.mode != NotifyNormal && ev.mode != NotifyUngrab) return;
    // While a button is held the window keeps the pointer (an implicit grab).
    if (ev.state & (Button1Mask | Button3Mask)) return;
    leavePending_ = true;
}

void X11Display::handleFocusIn(const XFocusChangeEvent& ev) {
    XWin* w = findX(ev.window);
    if (!w) return;
    // The keyboard came back (after another program, or a window manager's grab that took
    // releases with it): the keys held are what the server says right after this event, and
    // so they are before the window is activated on it.
    XEvent keymap;
    if (XCheckTypedEvent(dpy_, KeymapNotify, &keymap)) handleKeymap(keymap.xkeymap);
    if (ev.serial < focusSerial_) return;
    if (ev.detail == NotifyInferior || ev.detail == NotifyPointer) return;
    focusOutPending_ = false;
    Input::focusReturned();
    // Focus given from outside (a window manager, a click under one): the layer activates
    // the window, unless it already is the active one. A window a modal one disables (a
    // manager's Alt+Tab can pick it) passes the activation on to the modal window, and the
    // keyboard follows, to the field that had it there.
    const bool activatable = IsWindowEnabled(w->hwnd) || isBlockedByModal(w->hwnd);
    if (GetActiveWindow() != w->hwnd && IsWindowVisible(w->hwnd) && activatable) {
        focusGiven_ = w->xid;
        SetForegroundWindow(w->hwnd);
        focusGiven_ = 0;
        const HWND active = GetActiveWindow();
        if (active && active != w->hwnd) activateOnServer(active, true);
    }
}

void X11Display::handleFocusOut(const XFocusChangeEvent& ev) {
    if (!findX(ev.window) || ev.serial < focusSerial_) return;
    if (ev.detail == NotifyInferior || ev.detail == NotifyPointer) return;
    if (ev.mode == NotifyGrab || ev.mode == NotifyUngrab) return;  // a menu or a drag elsewhere
    focusOutPending_ = true;
}

void X11Display::handleClientMessage(const XClientMessageEvent& ev) {
    XWin* w = findX(ev.window);
    if (!w || ev.message_type != atoms_[A_WM_PROTOCOLS] || ev.format != 32) return;
    if (static_cast<Atom>(ev.data.l[0]) != atoms_[A_WM_DELETE_WINDOW]) return;
    // A window disabled under a modal one does not close behind its back.
    if (IsWindowEnabled(w->hwnd)) PostMessageW(w->hwnd, WM_CLOSE, 0, 0);
}

void X11Display::handleRootProperty(const XPropertyEvent& ev) {
    if (ev.window != root_) return;
    if (ev.atom == atoms_[A_NET_SUPPORTING_WM_CHECK] || ev.atom == atoms_[A_NET_SUPPORTED])
        windowManagerChanged();
    else if (ev.atom == atoms_[A_NET_WORKAREA] || ev.atom == atoms_[A_NET_CURRENT_DESKTOP])
        readMonitors();
}

// A manager came, went (cleanly or killed) or was replaced.
void X11Display::windowManagerChanged() {
    detectWindowManager();
    // A manager that went lets go of nothing any more.
    if (!windowManager_)
        for (auto& entry : windows_) entry.second.withdrawing = false;
    readMonitors();
}

// The server's key map (a bit per key code): the keys held, each by its key code. A key the
// layer did not know to be down is named, and types, as a press of it would now.
void X11Display::handleKeymap(const XKeymapEvent& ev) {
    std::vector<Input::HeldKey> held;
    XKeyEvent probe{};
    for (int kc = 8; kc < 256; ++kc) {
        if (!(ev.key_vector[kc / 8] & (1 << (kc % 8)))) continue;
        if (held.empty()) {
            // The modifiers and locks in effect now (asked only when some key is down).
            XkbStateRec now{};
            XkbGetState(dpy_, XkbUseCoreKbd, &now);
            probe.type = KeyPress;
            probe.display = dpy_;
            probe.state = XkbBuildCoreState(now.mods, now.group);
        }
        probe.keycode = static_cast<unsigned>(kc);
        wchar_t ch = 0;
        const UINT vk = nameKey(probe, &ch);
        held.push_back(Input::HeldKey{static_cast<UINT>(kc), vk, ch});
    }
    Input::keyboardState(held);
}

// An event's state says which modifiers were held as it happened, whatever press or release
// of them went to another program or a window manager's grab.
void X11Display::takeModifiers(unsigned int state) {
    Input::modifiers((state & ShiftMask) != 0, (state & ControlMask) != 0, (state & altMask_) != 0);
}

void X11Display::readAltMask() {
    const unsigned int mask = XkbKeysymToModifiers(dpy_, XK_Alt_L);
    altMask_ = mask ? mask : static_cast<unsigned int>(Mod1Mask);
}

UINT X11Display::nameKey(XKeyEvent& ev, wchar_t* ch) {
    char buf[32];
    KeySym ks = NoSymbol;
    const int n = XLookupString(&ev, buf, sizeof buf, &ks, nullptr);
    const UINT vk = keyMap_->name(ev.keycode, ev.state, ks, X11Keys::charFromKeysym(ks));
    *ch = 0;
    if (ev.state & ControlMask) {
        // Ctrl types a control character or nothing: what the server makes of the key, if a
        // control character (a letter of another script gets its own from the key's name when
        // the message is translated).
        if (n == 1 && static_cast<unsigned char>(buf[0]) < 0x20) *ch = static_cast<wchar_t>(buf[0]);
    } else {
        *ch = X11Keys::charFromKeysym(ks);
    }
    return vk;
}

void X11Display::handleKey(XKeyEvent& ev, bool down) {
    userTime_ = ev.time;
    takeModifiers(ev.state);
    wchar_t ch = 0;
    const UINT vk = nameKey(ev, &ch);
    Input::key(vk, down, false, down ? ch : 0, ev.keycode);
}

void X11Display::handleConfigure(const XConfigureEvent& ev) {
    XWin* w = findX(ev.window);
    // An echo of a move that a newer request of ours has overtaken.
    if (!w || ev.serial < w->geometrySerial) return;
    int x = ev.x, y = ev.y;
    if (w->reparented && !ev.send_event) {
        // Relative to a window manager's frame: ask where that is on the screen.
        ::Window child;
        if (!XTranslateCoordinates(dpy_, w->xid, root_, 0, 0, &x, &y, &child)) return;
    }
    if (x == w->x && y == w->y && ev.width == w->w && ev.height == w->h) return;
    if (ev.width != w->w || ev.height != w->h) w->presenter->damageAll();
    w->x = x;
    w->y = y;
    w->w = ev.width;
    w->h = ev.height;
    // Someone else (a window manager, another client) moved or sized it: the layer follows,
    // to the size the window has on the screen.
    placedByWindowSystem(w->hwnd, RECT{x, y, x + ev.width, y + ev.height});
}

void X11Display::handleMapChange(XWin& w, bool mappedNow, unsigned long serial) {
    if (serial < w.mapSerial || mappedNow == w.mapped) return;
    const HWND h = w.hwnd;
    const bool shown = IsWindowVisible(h) && !IsIconic(h);
    if (mappedNow && !IsWindowVisible(h)) {
        // A map the program did not ask for (a manager acting on a request that a withdrawal
        // has overtaken, say) is not a show: the window goes again.
        w.mapSerial = NextRequest(dpy_);
        withdraw(w);
        return;
    }
    w.mapped = mappedNow;
    if (mappedNow) {
        w.mapPending = false;
        w.presenter->damageAll();
    }
    // Under a manager, iconic and normal are its WM_STATE (handleWmState): its unmaps and
    // maps also come with reparenting and desktop switches.
    if (windowManager_) return;
    // Without one, only another client maps or unmaps our windows behind our back: that is
    // an iconify or a restore. (The window may be gone after this.)
    if (!mappedNow && shown)
        ShowWindow(h, SW_MINIMIZE);
    else if (mappedNow && IsIconic(h))
        ShowWindow(h, SW_RESTORE);
}

// The manager's word on a window it manages: iconic and marked hidden (minimised from its
// taskbar or title bar) or normal (restored). Iconic without the mark is a window on another
// desktop or shaded, which keeps what it shows.
void X11Display::handleWmState(XWin& w) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(dpy_, w.xid, atoms_[A_WM_STATE], 0, 2, False, atoms_[A_WM_STATE], &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count >= 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    w.wmState = state;
    if (state == -1 || state == WithdrawnState) {
        if (!w.reparented) w.withdrawing = false;  // mapped at the next pump if it waits to be shown
        return;
    }
    const HWND h = w.hwnd;
    const bool minimised = state == IconicState && (!managerMarksHidden_ || markedHidden(w));
    if (minimised && IsWindowVisible(h) && !IsIconic(h))
        ShowWindow(h, SW_MINIMIZE);
    else if (state == NormalState && IsWindowVisible(h) && IsIconic(h))
        ShowWindow(h, SW_RESTORE);
}

bool X11Display::markedHidden(XWin& w) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool hidden = false;
    if (XGetWindowProperty(dpy_, w.xid, atoms_[A_NET_WM_STATE], 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const Atom* states = reinterpret_cast<Atom*>(data);
        hidden = std::find(states, states + count, atoms_[A_NET_WM_STATE_HIDDEN]) != states + count;
    }
    if (data) XFree(data);
    return hidden;
}

void X11Display::detectWindowManager() {
    windowManager_ = false;
    const ::Window watched = wmCheck_;
    wmCheck_ = 0;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, atoms_[A_NET_SUPPORTING_WM_CHECK], 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        // The check window must exist and point to itself, else the property is stale. It is
        // watched before it is looked at, so that it cannot go unseen in between.
        const ::Window check = *reinterpret_cast<::Window*>(data);
        XSelectInput(dpy_, check, StructureNotifyMask);
        unsigned char* self = nullptr;
        unsigned long n2 = 0;
        g_xError = 0;
        if (XGetWindowProperty(dpy_, check, atoms_[A_NET_SUPPORTING_WM_CHECK], 0, 1, False, XA_WINDOW, &type, &format,
                               &n2, &after, &self) == Success &&
            g_xError == 0 && self && n2 == 1 && *reinterpret_cast<::Window*>(self) == check)
            windowManager_ = true;
        if (self) XFree(self);
        if (windowManager_)
            wmCheck_ = check;
        else if (check != watched)
            XSelectInput(dpy_, check, NoEventMask);
    }
    if (data) XFree(data);
    // A window that is not the check window of a running manager (any more) is not ours to
    // watch; one that is gone answers with an error, which is of no matter here.
    if (watched && watched != wmCheck_) XSelectInput(dpy_, watched, NoEventMask);
    managerMarksHidden_ = false;
    data = nullptr;
    if (windowManager_ &&
        XGetWindowProperty(dpy_, root_, atoms_[A_NET_SUPPORTED], 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const Atom* supported = reinterpret_cast<Atom*>(data);
        managerMarksHidden_ =
            std::find(supported, supported + count, atoms_[A_NET_WM_STATE_HIDDEN]) != supported + count;
    }
    if (data) XFree(data);
}

void X11Display::readMonitors() {
    std::vector<MonitorSpec> list;
    if (randr_) {
        int n = 0;
        XRRMonitorInfo* m = XRRGetMonitors(dpy_, root_, True, &n);
        for (int i = 0; m && i < n; ++i) {
            RECT r{m[i].x, m[i].y, m[i].x + m[i].width, m[i].y + m[i].height};
            if (r.right <= r.left || r.bottom <= r.top) continue;
            if (m[i].primary)
                list.insert(list.begin(), MonitorSpec{r, r});
            else
                list.push_back(MonitorSpec{r, r});
        }
        if (m) XRRFreeMonitors(m);
    }
    if (list.empty()) {
        RECT r{0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
        list.push_back(MonitorSpec{r, r});
    }
    if (windowManager_) {
        // Panels and docks are outside the work area the window manager publishes.
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        long desktop = 0;
        if (XGetWindowProperty(dpy_, root_, atoms_[A_NET_CURRENT_DESKTOP], 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1)
            desktop = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        data = nullptr;
        if (XGetWindowProperty(dpy_, root_, atoms_[A_NET_WORKAREA], 0, 4 * 64, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32 && count >= 4) {
            if (desktop < 0 || static_cast<unsigned long>(desktop) * 4 + 4 > count) desktop = 0;
            const long* a = reinterpret_cast<long*>(data) + desktop * 4;
            const RECT work{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
                            static_cast<LONG>(a[1] + a[3])};
            for (MonitorSpec& s : list) {
                RECT r{std::max(s.monitor.left, work.left), std::max(s.monitor.top, work.top),
                       std::min(s.monitor.right, work.right), std::min(s.monitor.bottom, work.bottom)};
                if (r.right > r.left && r.bottom > r.top) s.work = r;
            }
        }
        if (data) XFree(data);
    }
    setMonitors(list);
    for (auto& entry : windows_) writeNormalHints(entry.second);
}

}  // namespace

std::unique_ptr<DisplayBackend> createX11Display() { return std::make_unique<X11Display>(); }

unsigned long x11WindowOf(HWND hwnd) {
    X11Display* d = current();
    return d ? d->xidOf(hwnd) : 0;
}

X11PutCounts x11PutCounts() {
    X11PutCounts counts;
    if (X11Display* d = current()) {
        const X11PresentServer& s = d->presentServer();
        counts.puts = s.puts;
        counts.putPixels = s.putPixels;
        counts.composedPixels = s.composedPixels;
        counts.sharedMemory = s.sharedMemory;
    }
    return counts;
}

}  // namespace Platform
}  // namespace Velmor
