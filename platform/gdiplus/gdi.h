#pragma once
// GDI device contexts and bitmaps as the program uses them: memory contexts, compatible
// bitmaps, SelectObject and the SRCCOPY blits. An HDC wraps a Cairo ARGB32 image surface:
// either the bitmap selected into a memory context, or a surface handed over by the window
// layer (a window's back buffer).
//
// Threads: UI thread only, like the rest of the drawing layer. Handles are checked against
// the table of live objects, so a stale or foreign handle fails the call instead of crashing.

#include <cstdint>
#include <vector>

#include "platform/win32/WindowHost.h"
#include "platform/win32/win32.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

struct HDC__;
typedef HDC__* HDC;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
typedef void* HGDIOBJ;

#ifndef SRCCOPY
#define SRCCOPY ((DWORD)0x00CC0020)
#endif

// A memory context holding a 1x1 stock bitmap until the caller selects its own.
HDC CreateCompatibleDC(HDC hdc);
// A zeroed (transparent black) 32-bit bitmap; a zero width or height gives a 1x1 bitmap as
// Windows does, a negative one NULL.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// Selects a bitmap into a memory context and returns the one it held; NULL when the handle
// is not a bitmap, the context is not a memory context, or the bitmap is selected elsewhere.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// FALSE for a bitmap still selected into a context (it stays alive), as on Windows.
BOOL DeleteObject(HGDIOBJ ho);
BOOL DeleteDC(HDC hdc);
// Only SRCCOPY is supported: pixels (alpha included) are copied as they are.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Nearest-pixel scaling; a negative extent mirrors, as on Windows.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);

namespace Velmor {
namespace Platform {

class DrawingLog;

// A context that draws straight into a surface the caller owns (the window layer's back
// buffer). The context holds a reference to the surface; DeleteDC drops it.
HDC createSurfaceDC(cairo_surface_t* surface);
// The same over a plain premultiplied ARGB32 pixel buffer (stride in bytes, a multiple of 4).
// The pixels must outlive the context.
HDC createPixelDC(uint32_t* pixels, int width, int height, int strideBytes);
// The surface a context draws into now (its selected bitmap's for a memory context); NULL
// for an invalid handle. The context keeps ownership.
cairo_surface_t* surfaceOfDC(HDC hdc);
// A bitmap handle owning the given surface (its reference is taken over).
HBITMAP createBitmapFromSurface(cairo_surface_t* surface);
cairo_surface_t* surfaceOfBitmap(HBITMAP bitmap);

// Plain view of a context's pixels for code that does not use Cairo.
struct DCPixels {
    const uint32_t* data;  // premultiplied ARGB32, rows of strideBytes
    int width;
    int height;
    int strideBytes;
};
bool getDCPixels(HDC hdc, DCPixels* out);
// The same in the shape of the window layer's GdiBridge::readPixels.
bool readDCPixels(HDC hdc, const uint32_t** data, int* width, int* height, int* strideBytes);

// One paint on a window's context (BeginPaint to EndPaint): drawing on it is clipped to the
// update area, and what is drawn is noted: a blit as its rectangle, any other drawing (a
// Graphics or the window library's render engine on it) as the whole area.
void beginDCPaint(HDC hdc, const RECT& area);
// Ends the paint and gives the parts drawn, within the area and the picture; false for a
// context that is not in a paint (it died in it, say).
bool endDCPaint(HDC hdc, std::vector<RECT>* drawn);
// The clip that every cairo context drawing on a context keeps beneath its own. `serial`
// changes whenever the clip does, so that a context made earlier knows to clip again.
struct DCClip {
    bool clipped = false;
    RECT rect{0, 0, 0, 0};
    unsigned serial = 0;
};
// Clips cr to it (nothing when it does not clip).
void applyDCClip(cairo_t* cr, const DCClip& clip);
// The window layer's bridge to these contexts (creation, pixels, paints).
GdiBridge windowDrawingBridge();

// Records the GDI calls on this context, and the drawing of every Graphics made on it, into
// log (null switches recording off). Drawing still happens.
void setDCDrawingLog(HDC hdc, DrawingLog* log);
DrawingLog* dcDrawingLog(HDC hdc);
// Both at once (one handle check), for Graphics on a context: answers the surface and sets
// *log to the context's log, and *clip (when asked) to its clip. It counts as drawing on the
// context: its caller is about to draw.
cairo_surface_t* dcTarget(HDC hdc, DrawingLog** log, DCClip* clip = nullptr);

// Number of live contexts and bitmaps, for leak checks in tests.
int liveGdiObjectCount();

}  // namespace Platform
}  // namespace Velmor
