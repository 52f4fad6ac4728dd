/*
 * Implements device contexts and bitmaps as heap objects around Cairo image surfaces. Handles are
 * the objects' own addresses, looked up in the live sets before they are dereferenced. BitBlt and
 * StretchBlt turn their arguments into a source-to-destination matrix for copyPixels, which cuts
 * the rectangle down through clipBlit and then paints. Between beginDCPaint and endDCPaint,
 * clipBlit also notes each visible blit, while dcTarget marks the paint as drawn by other means;
 * endDCPaint turns these notes into the list of changed areas.
 */
#include "platform/gdiplus/gdi.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/gdiplus/DrawingLog.h"

// Owns one reference to its surface. selectedInto points back at the context holding the bitmap
// and blocks deletion or a second selection; it stays null for the stock bitmap, which many
// contexts may hold at once.
struct HBITMAP__ {
    cairo_surface_t* surface = nullptr;
    HDC__* selectedInto = nullptr;
    bool stock = false;
};

// A memory context draws into its selected bitmap and owns no surface; the other kind holds a
// reference in target, dropped by DeleteDC. The log is borrowed and is not freed with the context.
struct HDC__ {
    bool memory = false;
    cairo_surface_t* target = nullptr;  // window or caller surface (not a memory context)
    HBITMAP__* bitmap = nullptr;        // selected bitmap (memory context)
    Velmor::Platform::DrawingLog* log = nullptr;
    // In a paint: the clip, the blits' rectangles, and whether anything else drew.
    Velmor::Platform::DCClip clip;
    bool painting = false;
    // Once set, no more rectangles are collected and endDCPaint reports the paint area instead.
    bool drewOther = false;
    std::vector<RECT> blits;

    cairo_surface_t* surface() const { return memory ? (bitmap ? bitmap->surface : nullptr) : target; }
};

namespace {

// Live handles. A handle not in these sets is refused, so a stale handle cannot be used.
std::mutex g_lock;
std::unordered_set<HDC__*> g_dcs;
std::unordered_set<HBITMAP__*> g_bitmaps;
// Kept out of g_bitmaps, so it is not counted as a live object and liveBitmap has to test for it
// separately.
HBITMAP__* g_stockBitmap = nullptr;

// Compares the address without dereferencing it, so a handle that was already deleted can be
// tested too.
bool liveDC(HDC hdc) {
    std::lock_guard<std::mutex> lock(g_lock);
    return hdc && g_dcs.count(hdc) != 0;
}

HBITMAP__* liveBitmap(void* h) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto* b = static_cast<HBITMAP__*>(h);
    if (b && b == g_stockBitmap) return b;
    return b && g_bitmaps.count(b) ? b : nullptr;
}

HBITMAP__* stockBitmap() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_stockBitmap) {
        g_stockBitmap = new HBITMAP__;
        g_stockBitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        g_stockBitmap->stock = true;
    }
    return g_stockBitmap;
}

HDC registerDC(HDC__* dc) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_dcs.insert(dc);
    return dc;
}

// Blits fall back to the global log; dcDrawingLog and dcTarget report the context's own log only.
Velmor::Platform::DrawingLog* logOf(HDC dc) {
    return dc->log ? dc->log : Velmor::Platform::DrawingLog::global();
}

void recordBlit(HDC dst, const char* name, std::initializer_list<float> args, DWORD rop) {
    Velmor::Platform::DrawingLog* log = logOf(dst);
    if (!log) return;
    Velmor::Platform::DrawOp op;
    op.op = name;
    op.integer = true;
    op.args.assign(args);
    op.rop = rop;
    log->add(std::move(op));
}

// Every change of any context's clip gets a new serial (windows of several threads may paint).
std::atomic<unsigned> g_clipSerial{0};

// A blit into a context in a paint: the part it may change, clipped, and noted as drawn.
// False when nothing of the destination can change.
bool clipBlit(HDC dst, double* left, double* top, double* right, double* bottom) {
    cairo_surface_t* s = dst->surface();
    *left = std::max(*left, 0.0);
    *top = std::max(*top, 0.0);
    *right = std::min(*right, double(cairo_image_surface_get_width(s)));
    *bottom = std::min(*bottom, double(cairo_image_surface_get_height(s)));
    // With a 100-pixel-wide surface and a clip from 20 to 60, a blit from -10 to 150 is first cut
    // to 0..100, then to 20..60.
    if (dst->clip.clipped) {
        const RECT& c = dst->clip.rect;
        *left = std::max(*left, double(c.left));
        *top = std::max(*top, double(c.top));
        *right = std::min(*right, double(c.right));
        *bottom = std::min(*bottom, double(c.bottom));
    }
    // Returns before anything is noted, so a blit that is wholly clipped away adds no rectangle to
    // the paint.
    if (*right <= *left || *bottom <= *top) return false;
    // Past a few dozen blits the paint counts as drawing its whole area.
    if (dst->painting && !dst->drewOther && dst->blits.size() >= 64) {
        dst->drewOther = true;
        dst->blits.clear();
    }
    // Rounded outwards so that partly covered pixels are included: 10.2 to 20.5 is noted as 10 to
    // 21.
    if (dst->painting && !dst->drewOther)
        dst->blits.push_back(RECT{LONG(std::floor(*left)), LONG(std::floor(*top)), LONG(std::ceil(*right)),
                                  LONG(std::ceil(*bottom))});
    return true;
}

// A copy of part of a surface, for blits whose source and destination are the same pixels.
cairo_surface_t* copyOf(cairo_surface_t* src) {
    // The copy has the full size of src, so a matrix made for src fits it unchanged.
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// Copies src through matrix m (source to destination) into the context dstDC, only where
// the destination rectangle, the mapped source and the context's clip overlap: pixels the
// source does not cover stay as they are.
void copyPixels(HDC dstDC, double dx, double dy, double dw, double dh,
                cairo_surface_t* src, const cairo_matrix_t& m, bool nearest) {
    cairo_surface_t* dst = dstDC->surface();
    double sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    double x0 = 0, y0 = 0, x1 = sw, y1 = sh;
    // Two opposite corners are enough because the callers' matrices only scale and move. A
    // mirroring scale swaps them, hence the min and max below.
    cairo_matrix_transform_point(&m, &x0, &y0);
    cairo_matrix_transform_point(&m, &x1, &y1);
    double left = std::max(std::min(dx, dx + dw), std::min(x0, x1));
    double right = std::min(std::max(dx, dx + dw), std::max(x0, x1));
    double top = std::max(std::min(dy, dy + dh), std::min(y0, y1));
    double bottom = std::min(std::max(dy, dy + dh), std::max(y0, y1));
    if (clipBlit(dstDC, &left, &top, &right, &bottom)) {
        // Blitting a surface onto itself would read pixels the same paint is overwriting, so it
        // reads from a copy. Either branch yields a reference that is dropped after painting.
        cairo_surface_t* source = src == dst ? copyOf(src) : cairo_surface_reference(src);
        cairo_t* cr = cairo_create(dst);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_clip(cr);
        // Set after the clip, because the clip rectangle is in destination pixels and must not go
        // through m.
        cairo_set_matrix(cr, &m);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_FAST);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(source);
    }
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    // Fetched before registerDC takes g_lock: stockBitmap locks the same non-recursive mutex.
    HBITMAP__* stock = stockBitmap();
    auto* dc = new HDC__;
    dc->memory = true;
    dc->bitmap = stock;
    return registerDC(dc);
}

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
    if (cx < 0 || cy < 0) return nullptr;
    if (cx == 0 || cy == 0) cx = cy = 1;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    // Cairo reports a failed creation, such as a size that is too large, through the surface's
    // status and not as a null pointer.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return Velmor::Platform::createBitmapFromSurface(s);
}

// Swaps the bitmap and returns the old one, which callers usually select back before deleting
// their own. A memory context starts with the stock bitmap and only ever exchanges it, so it is
// not left without one.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    HBITMAP__* b = liveBitmap(h);
    if (!b || !liveDC(hdc) || !hdc->memory) return nullptr;
    // Has to precede the next check, which would refuse a bitmap already selected into this same
    // context.
    if (hdc->bitmap == b) return b;
    if (b->selectedInto && !b->stock) return nullptr;
    HBITMAP__* previous = hdc->bitmap;
    if (previous && !previous->stock) previous->selectedInto = nullptr;
    if (!b->stock) b->selectedInto = hdc;
    hdc->bitmap = b;
    return previous;
}

BOOL DeleteObject(HGDIOBJ ho) {
    HBITMAP__* b = liveBitmap(ho);
    if (!b) return FALSE;
    // The shared stock bitmap reports success but stays alive, since other contexts may be holding
    // it.
    if (b->stock) return TRUE;
    if (b->selectedInto) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_bitmaps.erase(b);
    }
    cairo_surface_destroy(b->surface);
    delete b;
    return TRUE;
}

BOOL DeleteDC(HDC hdc) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Erasing is also the liveness check, so a second DeleteDC on the same handle finds
        // nothing and returns FALSE.
        if (!hdc || !g_dcs.erase(hdc)) return FALSE;
    }
    // The bitmap still selected is released, not deleted: its owner deletes it.
    if (hdc->bitmap && !hdc->bitmap->stock) hdc->bitmap->selectedInto = nullptr;
    if (hdc->target) cairo_surface_destroy(hdc->target);
    delete hdc;
    return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (rop != SRCCOPY || !liveDC(hdc) || !liveDC(hdcSrc)) return FALSE;
    cairo_surface_t* dst = hdc->surface();
    cairo_surface_t* src = hdcSrc->surface();
    if (!dst || !src) return FALSE;
    // Logged before the size check and the clipping, so empty and invisible blits appear in the
    // log too.
    recordBlit(hdc, "BitBlt", {float(x), float(y), float(cx), float(cy), float(x1), float(y1)},
               rop);
    if (cx <= 0 || cy <= 0) return TRUE;
    cairo_surface_flush(src);
    cairo_matrix_t m;
    // With x = 30 and x1 = 10 the shift is 20, so source column 10 lands on column 30.
    cairo_matrix_init_translate(&m, x - x1, y - y1);
    copyPixels(hdc, x, y, cx, cy, src, m, true);
    return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
    if (rop != SRCCOPY || !liveDC(hdcDest) || !liveDC(hdcSrc)) return FALSE;
    cairo_surface_t* dst = hdcDest->surface();
    cairo_surface_t* src = hdcSrc->surface();
    // A zero source extent is refused here because the scale factors divide by it.
    if (!dst || !src || wSrc == 0 || hSrc == 0) return FALSE;
    recordBlit(hdcDest, "StretchBlt",
               {float(xDest), float(yDest), float(wDest), float(hDest), float(xSrc), float(ySrc),
                float(wSrc), float(hSrc)},
               rop);
    if (wDest == 0 || hDest == 0) return TRUE;
    cairo_surface_flush(src);
    // Source point s lands at xDest + (s - xSrc) * wDest / wSrc.
    double sx = double(wDest) / wSrc, sy = double(hDest) / hSrc;
    cairo_matrix_t m;
    // Mirroring example: xDest = 100, wDest = -50, xSrc = 0, wSrc = 25 gives sx = -2, so source 0
    // lands at 100 and source 25 at 50.
    cairo_matrix_init(&m, sx, 0, 0, sy, xDest - xSrc * sx, yDest - ySrc * sy);
    // Only the source rectangle is copied: clip the mapped source to it as well.
    double l = xDest, r = xDest + double(wDest), t = yDest, b = yDest + double(hDest);
    copyPixels(hdcDest, std::min(l, r), std::min(t, b), std::fabs(r - l), std::fabs(b - t), src, m,
               true);
    return TRUE;
}

namespace Velmor {
namespace Platform {

HDC createSurfaceDC(cairo_surface_t* surface) {
    // Other surface types are refused because the blits and getDCPixels use the image-surface
    // calls for size and data.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    auto* dc = new HDC__;
    dc->target = cairo_surface_reference(surface);
    return registerDC(dc);
}

HDC createPixelDC(uint32_t* pixels, int width, int height, int strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < width * 4 || strideBytes % 4)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, strideBytes);
    HDC dc = createSurfaceDC(s);
    // The context now holds its own reference, so the creation reference is dropped. If
    // createSurfaceDC refused the surface, this frees it.
    cairo_surface_destroy(s);
    return dc;
}

cairo_surface_t* surfaceOfDC(HDC hdc) { return liveDC(hdc) ? hdc->surface() : nullptr; }

HBITMAP createBitmapFromSurface(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    auto* b = new HBITMAP__;
    b->surface = surface;
    std::lock_guard<std::mutex> lock(g_lock);
    g_bitmaps.insert(b);
    return b;
}

cairo_surface_t* surfaceOfBitmap(HBITMAP bitmap) {
    HBITMAP__* b = liveBitmap(bitmap);
    return b ? b->surface : nullptr;
}

bool getDCPixels(HDC hdc, DCPixels* out) {
    cairo_surface_t* s = surfaceOfDC(hdc);
    if (!s || !out) return false;
    // Completes pending Cairo drawing so that the memory read below is up to date. The pointer is
    // valid only while the surface lives.
    cairo_surface_flush(s);
    out->data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    out->width = cairo_image_surface_get_width(s);
    out->height = cairo_image_surface_get_height(s);
    out->strideBytes = cairo_image_surface_get_stride(s);
    return out->data != nullptr;
}

bool readDCPixels(HDC hdc, const uint32_t** data, int* width, int* height, int* strideBytes) {
    DCPixels p;
    if (!getDCPixels(hdc, &p)) return false;
    if (data) *data = p.data;
    if (width) *width = p.width;
    if (height) *height = p.height;
    if (strideBytes) *strideBytes = p.strideBytes;
    return true;
}

void setDCDrawingLog(HDC hdc, DrawingLog* log) {
    if (liveDC(hdc)) hdc->log = log;
}

DrawingLog* dcDrawingLog(HDC hdc) { return liveDC(hdc) ? hdc->log : nullptr; }

cairo_surface_t* dcTarget(HDC hdc, DrawingLog** log, DCClip* clip) {
    if (!liveDC(hdc)) {
        if (log) *log = nullptr;
        if (clip) *clip = DCClip();
        return nullptr;
    }
    if (log) *log = hdc->log;
    if (clip) *clip = hdc->clip;
    // surfaceOfDC returns the same surface without this mark, so drawing through it goes unnoticed
    // by endDCPaint.
    if (hdc->painting) hdc->drewOther = true;
    return hdc->surface();
}

// Starting again while already in a paint discards what was noted so far and replaces the clip.
void beginDCPaint(HDC hdc, const RECT& area) {
    if (!liveDC(hdc)) return;
    hdc->painting = true;
    hdc->drewOther = false;
    hdc->blits.clear();
    hdc->clip.clipped = true;
    hdc->clip.rect = area;
    hdc->clip.serial = ++g_clipSerial;
}

bool endDCPaint(HDC hdc, std::vector<RECT>* drawn) {
    if (!liveDC(hdc) || !hdc->painting) return false;
    // Copied first, because resetting the clip below wipes the rectangle.
    const RECT area = hdc->clip.rect;
    hdc->painting = false;
    hdc->clip = DCClip{false, RECT{0, 0, 0, 0}, ++g_clipSerial};
    if (!drawn) return true;
    if (hdc->drewOther) {
        cairo_surface_t* s = hdc->surface();
        const RECT whole{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        const RECT r{std::max(area.left, whole.left), std::max(area.top, whole.top), std::min(area.right, whole.right),
                     std::min(area.bottom, whole.bottom)};
        if (r.right > r.left && r.bottom > r.top) drawn->push_back(r);
    } else {
        // clipBlit already cut these to the area and the surface. They are appended as they came,
        // so they may overlap.
        drawn->insert(drawn->end(), hdc->blits.begin(), hdc->blits.end());
    }
    hdc->blits.clear();
    return true;
}

void applyDCClip(cairo_t* cr, const DCClip& clip) {
    if (!clip.clipped) return;
    const RECT& r = clip.rect;
    // Drops any path the caller left, which would otherwise be joined to the clip. The rectangle
    // is taken in cr's current coordinates, so it matches device pixels only under an identity
    // matrix.
    cairo_new_path(cr);
    cairo_rectangle(cr, double(r.left), double(r.top), double(std::max<LONG>(0, r.right - r.left)),
                    double(std::max<LONG>(0, r.bottom - r.top)));
    cairo_clip(cr);
}

GdiBridge windowDrawingBridge() {
    GdiBridge b;
    b.createPixelDC = createPixelDC;
    b.deleteDC = ::DeleteDC;
    b.readPixels = readDCPixels;
    b.beginPaint = beginDCPaint;
    b.endPaint = endDCPaint;
    return b;
}

// The stock bitmap is in neither set, so the count returns to 0 once callers have deleted
// everything they made.
int liveGdiObjectCount() {
    std::lock_guard<std::mutex> lock(g_lock);
    return int(g_dcs.size() + g_bitmaps.size());
}

}  // namespace Platform
}  // namespace Velmor
