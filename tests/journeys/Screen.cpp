#include "Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "tests/support/Process.h"

namespace Velmor {
namespace Journeys {

namespace {

// A screenshot never fails the program under test: errors of a window that went away
// between listing and asking are ignored.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct ImageDeleter {
    void operator()(XImage* i) const {
        if (i) XDestroyImage(i);
    }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

ScreenRect clip(const ScreenRect& r, int width, int height) {
    ScreenRect c;
    c.x = std::max(0, r.x);
    c.y = std::max(0, r.y);
    c.w = std::min(width, r.x + r.w) - c.x;
    c.h = std::min(height, r.y + r.h) - c.y;
    if (c.w <= 0 || c.h <= 0) return ScreenRect{};
    return c;
}

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Testing::runProgram(argv, "/dev/null") == 0;
}

// How long a click may stay held by a grab before its step fails: a window manager passes a
// press on within milliseconds, on a busy machine within a second or two.
constexpr auto kClickLandsWithin = std::chrono::seconds(5);
constexpr auto kAskGrabEvery = std::chrono::milliseconds(5);

// Whether any client holds the pointer. A grab asked for on a window that is not mapped is
// refused as "already grabbed" while another client holds the pointer, else as "not
// viewable": the question grabs nothing.
bool pointerGrabbed(Display* dpy, Window unmapped) {
    const int status = XGrabPointer(dpy, unmapped, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
    return status == AlreadyGrabbed || status == GrabFrozen;
}

// Waits until the click has reached its window. A window manager takes a press in a client
// window with a synchronous grab and passes it on when it has handled it (focus, raise), and
// the window that gets it holds the pointer until the release: while anyone holds it the click
// has not landed, and keys typed meanwhile go to the window that had the keyboard, ahead of
// the click. X delivers a client's events in order, so what is typed once no one holds the
// pointer comes after the click. Throws when the pointer is still held after the bound.
void waitUntilClickLanded(int x, int y) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) throw std::runtime_error("no X display to see whether the click at " + std::to_string(x) + "," +
                                       std::to_string(y) + " landed");
    const Window unmapped = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + kClickLandsWithin;
    bool held = pointerGrabbed(dpy, unmapped);
    while (held && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kAskGrabEvery);
        held = pointerGrabbed(dpy, unmapped);
    }
    XDestroyWindow(dpy, unmapped);
    XCloseDisplay(dpy);
    if (held)
        throw std::runtime_error("the click at " + std::to_string(x) + "," + std::to_string(y) +
                                 " did not land: the pointer was still grabbed " +
                                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kClickLandsWithin).count()) +
                                 " s later (a window manager that never passed the press on?)");
}

}  // namespace

Screen::Screen() {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) throw std::runtime_error("no X display at " + std::string(getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)"));
    XSetErrorHandler(ignoreXErrors);
    width_ = DisplayWidth(dpy_, DefaultScreen(dpy_));
    height_ = DisplayHeight(dpy_, DefaultScreen(dpy_));
}

Screen::~Screen() {
    if (dpy_) XCloseDisplay(dpy_);
}

std::vector<uint32_t> Screen::pixels(const ScreenRect& r) {
    const ScreenRect c = clip(r, width_, height_);
    std::vector<uint32_t> out;
    if (c.w == 0) return out;
    ImagePtr img(XGetImage(dpy_, DefaultRootWindow(dpy_), c.x, c.y, static_cast<unsigned>(c.w),
                           static_cast<unsigned>(c.h), AllPlanes, ZPixmap));
    if (!img) return out;
    out.reserve(static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img.get(), x, y)) & 0xFFFFFFu);
    return out;
}

bool Screen::savePng(const std::string& path) {
    const std::vector<uint32_t> px = pixels(ScreenRect{0, 0, width_, height_});
    if (px.empty()) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        std::copy_n(px.begin() + static_cast<long>(y) * width_, width_, row);
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

uint64_t Screen::regionHash(const ScreenRect& r) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels(r)) h = (h ^ p) * 1099511628211ull;
    return h;
}

int Screen::distinctColours(const ScreenRect& r, int cap) {
    std::unordered_set<uint32_t> seen;
    for (uint32_t p : pixels(r)) {
        seen.insert(p);
        if (static_cast<int>(seen.size()) >= cap) break;
    }
    return static_cast<int>(seen.size());
}

int Screen::countColour(const ScreenRect& r, uint32_t rgb, int tolerance) {
    int n = 0;
    for (uint32_t p : pixels(r)) {
        bool near = true;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) near = false;
        }
        n += near;
    }
    return n;
}

unsigned long Screen::atom(const char* name) { return XInternAtom(dpy_, name, False); }

std::string Screen::propertyText(unsigned long xid, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy_, xid, atom(name), 0, 1024, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 8)
        text.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return text;
}

// Under a reparenting window manager the root's children are its frames: the program's
// window is the one inside that carries WM_STATE (as ICCCM tools find it). Without one, the
// program's windows are the root's children themselves.
unsigned long Screen::clientOf(unsigned long frame, int depth) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool isClient = XGetWindowProperty(dpy_, frame, atom("WM_STATE"), 0, 0, False, AnyPropertyType, &type,
                                             &format, &n, &after, &data) == Success &&
                          type != None;
    if (data) XFree(data);
    if (isClient) return frame;
    if (depth == 0) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree(dpy_, frame, &root, &parent, &children, &count))
        for (unsigned int i = 0; i < count && !found; ++i) found = clientOf(children[i], depth - 1);
    if (children) XFree(children);
    return found;
}

unsigned long Screen::windowManagerCheck() {
    auto read = [&](Window w, Window* out) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool ok = XGetWindowProperty(dpy_, w, atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                                           &format, &count, &after, &data) == Success &&
                        data && count == 1 && format == 32;
        if (ok) *out = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return ok;
    };
    Window check = 0, self = 0;
    return read(DefaultRootWindow(dpy_), &check) && read(check, &self) && self == check ? check : 0;
}

std::vector<TopWindow> Screen::windows() {
    std::vector<TopWindow> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) return out;
    const unsigned long manager = windowManagerCheck();
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned long client = clientOf(children[i], 3);
        const Window xid = client ? client : children[i];
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy_, xid, &a)) continue;
        // A manager's own windows (its check window, a frame being torn down) are no
        // program's: what it manages has a client, and override-redirect windows pass it by.
        if (manager && (children[i] == manager || (!client && !a.override_redirect))) continue;
        TopWindow w;
        w.xid = xid;
        // Where it is on the screen now: a manager may put it in a frame between the listing
        // and this look, and then its own position is the frame's offset.
        int x = a.x, y = a.y;
        Window child = 0;
        XTranslateCoordinates(dpy_, xid, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        w.rect = ScreenRect{x, y, a.width, a.height};
        w.viewable = a.map_state == IsViewable;
        w.title = propertyText(xid, "_NET_WM_NAME");
        if (w.title.empty()) w.title = propertyText(xid, "WM_NAME");
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, xid, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1)
            w.pid = static_cast<int>(*reinterpret_cast<long*>(data));
        if (data) XFree(data);
        out.push_back(w);
    }
    if (children) XFree(children);
    return out;
}

unsigned long Screen::keyboardWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

TopWindow Screen::findWindow(const std::string& title) {
    const std::vector<TopWindow> all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->viewable && it->title == title) return *it;
    return TopWindow{};
}

bool Screen::demandsAttention(unsigned long xid) {
    bool urgent = false;
    if (XWMHints* hints = XGetWMHints(dpy_, xid)) {
        urgent = (hints->flags & XUrgencyHint) != 0;
        XFree(hints);
    }
    if (urgent) return true;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, xid, atom("_NET_WM_STATE"), 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) ==
            Success &&
        data) {
        const Atom want = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        for (unsigned long i = 0; i < n; ++i)
            if (reinterpret_cast<Atom*>(data)[i] == want) urgent = true;
    }
    if (data) XFree(data);
    return urgent;
}

// The server takes xdotool's motion and then its click in order, and xdotool ends only once the
// server has taken both: the pointer is there for the click and for what comes next. (Its
// "--sync" waits for the pointer to move, some 15 s when it already was there.)
bool Screen::click(int x, int y) {
    if (!xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"})) return false;
    waitUntilClickLanded(x, y);
    return true;
}

bool Screen::move(int x, int y) { return xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

bool Screen::key(const std::string& keys) { return xdotool({"key", "--clearmodifiers", keys}); }

bool Screen::type(const std::string& text) { return xdotool({"type", "--delay", "5", "--", text}); }

}  // namespace Journeys
}  // namespace Velmor
