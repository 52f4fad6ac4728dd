// Invalidation, WM_PAINT, window device contexts over the back buffers, layered windows.

#include "platform/win32/ThreadQueue.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmor {
namespace Platform {

namespace {
GdiBridge g_bridge;
// Set by every invalidation, cleared when a scan finds nothing to paint: idle loops do not
// walk the window table.
bool g_paintMaybe = false;
// Hands out paint turns. Windows are painted oldest wait first, not in creation order: a
// window invalidated again as fast as it paints (a live chart under a stream of ticks) must
// not keep a newer window (a list just popped up) from ever being painted.
uint64_t g_nextPaintTurn = 0;
const int kMaxBufferSide = 16384;

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT unite(const RECT& a, const RECT& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

HDC windowDC(detail::Window* w) {
    w->pixelsHandedOut = true;
    if (!w->dc && g_bridge.createPixelDC && w->bufWidth > 0 && w->bufHeight > 0)
        w->dc = g_bridge.createPixelDC(w->pixels.data(), w->bufWidth, w->bufHeight, w->bufWidth * 4);
    return w->dc;
}

void present(HWND h, const RECT& changed) {
    if (empty(changed)) return;
    if (WindowHost* host = windowHost()) host->windowPresented(h, changed);
}

void presentAll(HWND h) {
    if (detail::Window* w = detail::win(h)) present(h, RECT{0, 0, w->width(), w->height()});
}
}  // namespace

void setGdiBridge(const GdiBridge& bridge) { g_bridge = bridge; }
const GdiBridge& gdiBridge() { return g_bridge; }

bool windowPixels(HWND hwnd, PixelView* view) {
    detail::Window* w = detail::win(hwnd);
    if (!w || !view) return false;
    w->pixelsHandedOut = true;
    view->data = w->pixels.empty() ? nullptr : w->pixels.data();
    view->width = w->bufWidth;
    view->height = w->bufHeight;
    view->strideBytes = w->bufWidth * 4;
    return true;
}

namespace detail {

void invalidate(Window* w, const RECT* r) {
    if (w->exStyle & WS_EX_LAYERED) return;  // a layered window's picture comes whole
    RECT client{0, 0, w->width(), w->height()};
    RECT add = r ? intersect(*r, client) : client;
    if (empty(add) && !(r == nullptr)) return;
    w->invalid = unite(w->invalid, add);
    if (!w->needsPaint || w->paintDelivered) w->paintTurn = ++g_nextPaintTurn;
    w->needsPaint = true;
    w->paintDelivered = false;
    g_paintMaybe = true;
}

void resizeBuffer(Window* w) {
    const int nw = std::min(std::max(0, w->width()), kMaxBufferSide);
    const int nh = std::min(std::max(0, w->height()), kMaxBufferSide);
    if (nw == w->bufWidth && nh == w->bufHeight) return;
    // Black (zero) as allocated; only the part kept from the old picture is written.
    std::vector<uint32_t, LargePixelAllocator<uint32_t>> next(static_cast<size_t>(nw) * static_cast<size_t>(nh));
    // Nothing to keep when either picture is empty (a window sized to 0 x 24, say) or nothing
    // was ever drawn on it (a window sized several times while it is built hidden): copying
    // a never-touched picture would fault in the pages of both for zeros.
    const int cw = w->pixelsHandedOut ? std::min(nw, w->bufWidth) : 0, ch = std::min(nh, w->bufHeight);
    for (int y = 0; cw > 0 && y < ch; ++y)
        std::memcpy(&next[static_cast<size_t>(y) * nw], &w->pixels[static_cast<size_t>(y) * w->bufWidth],
                    static_cast<size_t>(cw) * 4);
    if (w->dc && g_bridge.deleteDC) g_bridge.deleteDC(w->dc);
    w->dc = nullptr;
    w->pixels.swap(next);
    w->bufWidth = nw;
    w->bufHeight = nh;
}

bool paintProvider(DWORD tid, HWND filter, MSG* msg, bool remove) {
    if (!g_paintMaybe) return false;
    Window* next = nullptr;
    for (Window* w : WindowTable::instance().all()) {
        if (w->threadId != tid || !w->needsPaint || w->paintDelivered || w->destroying) continue;
        if (next && next->paintTurn <= w->paintTurn) continue;
        if (!visibleInTree(w)) continue;
        if (!passesFilter(MSG{w->handle, WM_PAINT, 0, 0, 0, POINT{0, 0}}, filter, 0, 0)) continue;
        next = w;
    }
    if (!next) {
        g_paintMaybe = false;
        return false;
    }
    *msg = MSG{next->handle, WM_PAINT, 0, 0, GetTickCount(), state().cursorPos};
    // Delivered once: a window that does not validate is not painted again until it is
    // invalidated again, so a swallowed paint cannot keep the loop busy.
    if (remove) next->paintDelivered = true;
    return true;
}

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;
using namespace Velmor::Platform::detail;

BOOL InvalidateRect(HWND h, const RECT* r, BOOL) {
    Window* w = win(h);
    if (!w) return FALSE;
    invalidate(w, r);
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* r) {
    Window* w = win(h);
    if (!w) return FALSE;
    if (!r || (r->left <= w->invalid.left && r->top <= w->invalid.top && r->right >= w->invalid.right &&
               r->bottom >= w->invalid.bottom)) {
        w->needsPaint = false;
        w->paintDelivered = false;
        w->invalid = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

BOOL UpdateWindow(HWND h) {
    Window* w = win(h);
    if (!w) return FALSE;
    if (w->needsPaint && visibleInTree(w) && !(w->exStyle & WS_EX_LAYERED)) {
        w->paintDelivered = true;
        sendMessage(h, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND h, LPRECT r, BOOL) {
    Window* w = win(h);
    if (!w) return FALSE;
    if (r) *r = w->needsPaint ? w->invalid : RECT{0, 0, 0, 0};
    return w->needsPaint ? TRUE : FALSE;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
    Window* w = win(h);
    if (!w || !ps) return nullptr;
    std::memset(ps, 0, sizeof *ps);
    ps->rcPaint = w->needsPaint ? w->invalid : RECT{0, 0, 0, 0};
    w->needsPaint = false;
    w->paintDelivered = false;
    w->invalid = RECT{0, 0, 0, 0};
    ps->hdc = windowDC(w);
    // As on Windows, the paint draws only inside the update area: what lies outside was not
    // invalidated, and the screen shows only what a paint reports as changed.
    if (ps->hdc && g_bridge.beginPaint) g_bridge.beginPaint(ps->hdc, ps->rcPaint);
    return ps->hdc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
    if (!win(h)) return FALSE;
    if (ps && ps->hdc && g_bridge.endPaint) {
        // The parts the paint drew, not the whole update area: a view that copies a few
        // changed strips of its own picture changes only those.
        std::vector<RECT> drawn;
        if (g_bridge.endPaint(ps->hdc, &drawn)) {
            for (const RECT& r : drawn) present(h, r);
            return TRUE;
        }
        // The context went with a new size in the paint: all of it may have changed.
        presentAll(h);
        return TRUE;
    }
    if (ps)
        present(h, ps->rcPaint);
    else
        presentAll(h);
    return TRUE;
}

HDC GetDC(HWND h) {
    Window* w = win(h);
    return w ? windowDC(w) : nullptr;
}

int ReleaseDC(HWND h, HDC) {
    if (!win(h)) return 0;
    presentAll(h);  // drawing through GetDC is not tracked
    return 1;
}

BOOL UpdateLayeredWindow(HWND h, HDC, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc, COLORREF,
                         BLENDFUNCTION* blend, DWORD) {
    Window* w = win(h);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
    RECT r = screenRect(w);
    int x = pptDst ? pptDst->x : r.left, y = pptDst ? pptDst->y : r.top;
    int cx = psize ? psize->cx : w->width(), cy = psize ? psize->cy : w->height();
    if (cx < 0 || cy < 0) return FALSE;
    if (x != r.left || y != r.top || cx != w->width() || cy != w->height())
        SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = win(h))) return FALSE;
    if (hdcSrc && g_bridge.readPixels) {
        const uint32_t* src = nullptr;
        int sw = 0, sh = 0, stride = 0;
        if (!g_bridge.readPixels(hdcSrc, &src, &sw, &sh, &stride) || !src) return FALSE;
        const int sx = pptSrc ? pptSrc->x : 0, sy = pptSrc ? pptSrc->y : 0;
        const unsigned alpha = blend ? blend->SourceConstantAlpha : 255;
        w->pixelsHandedOut = true;
        std::fill(w->pixels.begin(), w->pixels.end(), 0u);
        for (int row = 0; row < w->bufHeight; ++row) {
            int srow = sy + row;
            if (srow < 0 || srow >= sh) continue;
            const uint32_t* line = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                                     static_cast<size_t>(srow) * stride);
            for (int col = 0; col < w->bufWidth; ++col) {
                int scol = sx + col;
                if (scol < 0 || scol >= sw) continue;
                uint32_t p = line[scol];
                if (alpha != 255) {
                    // Premultiplied: every channel scales with the constant alpha.
                    uint32_t a = ((p >> 24) & 0xFF) * alpha / 255, rr = ((p >> 16) & 0xFF) * alpha / 255,
                             g = ((p >> 8) & 0xFF) * alpha / 255, b = (p & 0xFF) * alpha / 255;
                    p = (a << 24) | (rr << 16) | (g << 8) | b;
                }
                w->pixels[static_cast<size_t>(row) * w->bufWidth + col] = p;
            }
        }
        w->layeredSet = true;
    }
    presentAll(h);
    return TRUE;
}
