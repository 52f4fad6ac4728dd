#pragma once
// Writes solid colour straight into an ARGB32 image surface, inside a clip rectangle. The
// drawing layer uses it for what the chart draws most, without anti-aliasing: one-pixel lines
// and rectangle fills, which need no path building or tessellation and land on exactly the
// pixels the pixel rules name.
//
// Threads: UI thread only.

#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace Velmor {
namespace Platform {

// A coordinate in Cairo's fixed point (1/256 pixel, to nearest), far values held in range.
long long cairoFixed(double v);

class PixelWriter {
public:
    // Clip in pixel indices, half-open: [clipLeft, clipRight) x [clipTop, clipBottom); it is
    // narrowed to the surface.
    PixelWriter(cairo_surface_t* surface, int clipLeft, int clipTop, int clipRight, int clipBottom,
                uint32_t argb);
    // Tells Cairo that the clip area changed behind its back.
    ~PixelWriter();
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;

    // False when the surface cannot be written directly (then nothing is drawn).
    bool ok() const { return data_ != nullptr; }
    // Pixels [x0, x1) of row y.
    void span(int x0, int x1, int y);
    // The colour through a coverage mask (w x h, rows of `stride` bytes) whose top-left pixel
    // lands at (x, y), as Pixman composites a solid colour over the picture through a mask.
    void mask(const uint8_t* alpha, int stride, int x, int y, int w, int h);
    void plot(int x, int y) {
        if (x < left_ || x >= right_ || y < top_ || y >= bottom_ || !data_) return;
        uint32_t* p = reinterpret_cast<uint32_t*>(data_ + size_t(y) * size_t(stride_)) + x;
        if (opaque_)
            *p = premultiplied_;
        else
            blend(p, 1);
        wrote_ = true;
    }

private:
    void blend(uint32_t* p, int n) const;

    cairo_surface_t* surface_;
    uint8_t* data_ = nullptr;
    int stride_ = 0;
    int left_, top_, right_, bottom_;
    uint32_t premultiplied_;
    uint32_t alpha_;
    bool opaque_;
    bool wrote_ = false;
};

}  // namespace Platform
}  // namespace Velmor
