/*
 * Draws into a bitmap through g and reads the result back for exact comparison. The readers all go
 * through at, which returns the stored 32-bit value, so a pixel one step off the background
 * already counts as ink. Coordinates are not checked and must lie inside the bitmap.
 */
#include "Canvas.h"

#include <cairo.h>

namespace GdiplusTest {

uint32_t pixelOf(cairo_surface_t* s, int x, int y) {
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(s);
    const unsigned char* row =
        cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// g draws on bitmap, so bitmap must stay declared before it. Smoothing is off to keep edges on
// whole pixels.
Canvas::Canvas(int w, int h, uint32_t bg) : bitmap(w, h), g(&bitmap), background(bg) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    g.Clear(Gdiplus::Color(bg));
}

int Canvas::width() const { return int(bitmap.GetWidth()); }
int Canvas::height() const { return int(bitmap.GetHeight()); }

uint32_t Canvas::at(int x, int y) const { return pixelOf(bitmap.surface(), x, y); }

int Canvas::count(uint32_t argb) const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) n += at(x, y) == argb;
    return n;
}

int Canvas::countNonBackground() const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) n += at(x, y) != background;
    return n;
}

Box Canvas::inkBox() const {
    // Starts inside out, so the first ink pixel sets all four sides: a lone pixel at (3, 2) gives
    // {3, 2, 3, 2}.
    Box b{width(), height(), -1, -1};
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (at(x, y) != background) {
                if (x < b.left) b.left = x;
                if (y < b.top) b.top = y;
                if (x > b.right) b.right = x;
                if (y > b.bottom) b.bottom = y;
            }
    if (b.right < 0) return Box{};
    return b;
}

std::string Canvas::ascii() const {
    std::string out = "\n";
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) out += at(x, y) == background ? '.' : '#';
        out += '\n';
    }
    return out;
}

}  // namespace GdiplusTest
