/*
 * Owns the one running display back end and builds windows' pictures from their parts.
 * startDisplay chooses a back end, opens it and only then installs it as window host and event
 * source; stopDisplay undoes this in reverse. Composition starts from a clipped top-level window
 * and walks down its children, copying each picture into rows the caller supplies. Loss of the
 * display is recorded once and handed to the handler, if one is set.
 */
#include "platform/display/DisplayBackend.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/display/X11Display.h"
#include "platform/gdiplus/gdi.h"
#include "platform/win32/ThreadCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmor {
namespace Platform {

namespace {
std::unique_ptr<DisplayBackend> g_display;

void wireDrawing() { setGdiBridge(windowDrawingBridge()); }

void install(std::unique_ptr<DisplayBackend> d) {
    g_display = std::move(d);
    // The window layer and the loop get plain pointers while g_display owns the object, so both
    // must be unhooked before it is destroyed.
    setWindowHost(g_display.get());
    addLoopEventSource(g_display.get());
}

// Copies src (a window's picture) into dst at (x, y), clipped to clip.
void blitInto(uint8_t* dst, int dstStride, int dw, int dh, const PixelView& src, int x, int y, const RECT& clip) {
    if (!src.data) return;
    // The copied span is the overlap of picture, clip and destination. A picture 20 wide at x = -5
    // in a destination 100 wide, with a clip just as wide, gives x0 = 0 and x1 = 15, and reading
    // starts 5 pixels into each source line.
    const int x0 = std::max<int>({x, static_cast<int>(clip.left), 0});
    const int y0 = std::max<int>({y, static_cast<int>(clip.top), 0});
    const int x1 = std::min<int>({x + src.width, static_cast<int>(clip.right), dw});
    const int y1 = std::min<int>({y + src.height, static_cast<int>(clip.bottom), dh});
    // Needed before the cast below, where a negative width would become a huge size; an empty row
    // range simply skips the loop.
    if (x1 <= x0) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* line = reinterpret_cast<const uint8_t*>(src.data) + static_cast<size_t>(row - y) * src.strideBytes +
                              static_cast<size_t>(x0 - x) * 4;
        std::memcpy(dst + static_cast<size_t>(row) * dstStride + static_cast<size_t>(x0) * 4, line, bytes);
    }
}

// A window's picture placed in the composition: at (x, y), shown within clip.
struct Placed {
    HWND hwnd = nullptr;
    int x = 0, y = 0;
    // In destination pixels, like x and y, not relative to the window.
    RECT clip{0, 0, 0, 0};
    PixelView picture;
};

// Whether a child's picture covers all of clip: nothing beneath it shows there.
bool hidesAll(const Placed& c, const RECT& clip) {
    return c.picture.data && c.x <= clip.left && c.y <= clip.top && c.x + c.picture.width >= clip.right &&
           c.y + c.picture.height >= clip.bottom;
}

// Composes window w (its picture placed) and its visible children into dst, bottom to top,
// each child clipped to its parent. Pictures are copied, not blended: below the topmost
// child that hides the whole clip nothing is copied at all. The top-level window clears
// what no picture covers.
void composeTree(const Placed& w, bool clearUncovered, uint8_t* dst, int stride, int dw, int dh) {
    RECT wr;
    if (!GetWindowRect(w.hwnd, &wr)) return;
    std::vector<Placed> kids;
    for (HWND c : childWindows(w.hwnd)) {
        if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT cr;
        if (!GetWindowRect(c, &cr)) continue;
        Placed k;
        k.hwnd = c;
        // Window rectangles share one coordinate space, so their difference is the child's offset
        // in its parent. A parent at 100 placed at x = 0 with a child at 130 puts the child at x =
        // 30.
        k.x = w.x + (cr.left - wr.left);
        k.y = w.y + (cr.top - wr.top);
        // Starting from the parent's clip carries every ancestor's limits down to the deepest
        // child.
        k.clip = RECT{std::max<LONG>(w.clip.left, k.x), std::max<LONG>(w.clip.top, k.y),
                      std::min<LONG>(w.clip.right, k.x + (cr.right - cr.left)),
                      std::min<LONG>(w.clip.bottom, k.y + (cr.bottom - cr.top))};
        if (k.clip.right <= k.clip.left || k.clip.bottom <= k.clip.top) continue;
        // A child without a picture stays in the list, since its own children may have one.
        if (!windowPixels(c, &k.picture)) k.picture = PixelView();
        kids.push_back(k);
    }
    // Searches from the top down. With three children of which only the middle one hides the clip,
    // from stops at 2 and is lowered to 1 below: children 1 and 2 are composed, child 0 and the
    // window's own picture are skipped.
    size_t from = kids.size();
    while (from > 0 && !hidesAll(kids[from - 1], w.clip)) --from;
    if (from == 0) {
        // Clears by clip alone, without the bounds blitInto applies, so the clip must already lie
        // inside the destination; composeWindowRect sees to that.
        if (clearUncovered && !hidesAll(w, w.clip))
            for (LONG row = w.clip.top; row < w.clip.bottom; ++row)
                std::memset(dst + static_cast<size_t>(row) * stride + static_cast<size_t>(w.clip.left) * 4, 0,
                            static_cast<size_t>(w.clip.right - w.clip.left) * 4);
        blitInto(dst, stride, dw, dh, w.picture, w.x, w.y, w.clip);
    } else {
        --from;  // the child that hides everything beneath it
    }
    // Children never clear: where a child has no picture, what was composed beneath it has to
    // remain.
    for (size_t i = from; i < kids.size(); ++i) composeTree(kids[i], false, dst, stride, dw, dh);
}
}  // namespace

DisplayBackend* startDisplay(DisplayKind kind) {
    VELMOR_DCHECK_UI_THREAD();
    // Runs before the new back end is tried, so a failed start leaves no display at all, not the
    // previous one.
    stopDisplay();
    wireDrawing();
    if (kind == DisplayKind::Auto) {
        const char* forced = std::getenv("VELMOR_DISPLAY");
        const char* display = std::getenv("DISPLAY");
        // Only the exact value "headless" counts and it wins over DISPLAY; an empty DISPLAY is
        // treated like an unset one.
        if (forced && std::strcmp(forced, "headless") == 0)
            kind = DisplayKind::Headless;
        else if (display && *display)
            kind = DisplayKind::X11;
        else
            kind = DisplayKind::Headless;
        if (kind == DisplayKind::X11) {
            auto x = createX11Display();
            // In Auto a failed open falls back to headless, whereas an explicit X11 request below
            // returns nullptr.
            if (x && x->open()) {
                install(std::move(x));
                return g_display.get();
            }
            std::fprintf(stderr, "velmor: no X display available; running headless\n");
            kind = DisplayKind::Headless;
        }
    }
    std::unique_ptr<DisplayBackend> d;
    if (kind == DisplayKind::X11) {
        d = createX11Display();
        if (!d || !d->open()) return nullptr;
    } else {
        d = std::make_unique<HeadlessDisplay>();
        d->open();
    }
    install(std::move(d));
    return g_display.get();
}

namespace {
std::function<void()>& lostHandler() {
    static std::function<void()> handler;
    return handler;
}
bool g_displayLost = false;
}  // namespace

void setDisplayLostHandler(std::function<void()> handler) {
    VELMOR_DCHECK_UI_THREAD();
    lostHandler() = std::move(handler);
}

bool displayWasLost() { return g_displayLost; }

void reportDisplayLost() {
    VELMOR_DCHECK_UI_THREAD();
    if (g_displayLost) return;
    // Set before the handler runs, so a further report, even from inside the handler, returns at
    // once. Nothing resets it, so it outlasts a later startDisplay.
    g_displayLost = true;
    if (!lostHandler()) {
        std::fprintf(stderr, "velmor: the connection to the X display was lost\n");
        std::exit(1);
    }
    lostHandler()();
}

void stopDisplay() {
    VELMOR_DCHECK_UI_THREAD();
    if (!g_display) return;
    // Unhooked before closing, so that neither the loop nor the window layer calls a back end that
    // is shutting down.
    removeLoopEventSource(g_display.get());
    setWindowHost(nullptr);
    g_display->close();
    g_display.reset();
}

DisplayBackend* currentDisplay() { return g_display.get(); }

void composeWindowRect(HWND hwnd, uint8_t* dst, int stride, int w, int h, const RECT& area) {
    // x and y stay 0: the window's top left corner is the destination's first pixel, and area is
    // measured from there.
    Placed top;
    top.hwnd = hwnd;
    top.clip = RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, w),
                    std::min<LONG>(area.bottom, h)};
    if (top.clip.right <= top.clip.left || top.clip.bottom <= top.clip.top) return;
    if (!windowPixels(hwnd, &top.picture)) top.picture = PixelView();
    composeTree(top, true, dst, stride, w, h);
}

void composeWindowInto(HWND hwnd, uint8_t* dst, int stride, int w, int h) {
    composeWindowRect(hwnd, dst, stride, w, h, RECT{0, 0, w, h});
}

bool composeWindow(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height) {
    WindowInfo info;
    if (!getWindowInfo(hwnd, &info)) return false;
    int w = std::max<int>(0, info.rect.right - info.rect.left), h = std::max<int>(0, info.rect.bottom - info.rect.top);
    // A window of zero width or height succeeds with no pixels; composeWindowRect returns on the
    // empty clip before touching the buffer.
    pixels->assign(static_cast<size_t>(w) * h, 0u);
    composeWindowInto(hwnd, reinterpret_cast<uint8_t*>(pixels->data()), w * 4, w, h);
    *width = w;
    *height = h;
    return true;
}

}  // namespace Platform
}  // namespace Velmor
