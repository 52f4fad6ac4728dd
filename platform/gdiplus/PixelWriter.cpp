/*
 * Blends one premultiplied colour directly into the memory of a Cairo image surface. The
 * constructor narrows the clip, flushes the surface and takes its pixel pointer; where it cannot,
 * the pointer stays null and the drawing calls do nothing. Spans and masks are clipped before any
 * pixel is touched, and the destructor reports the clip area to Cairo if something was written.
 * The surface must outlive the writer, which takes no reference.
 */
#include "platform/gdiplus/PixelWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Velmor {
namespace Platform {

namespace {

// a * b / 255, rounded, as pixman computes it.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    // Rounds without a division: 200 * 128 / 255 is 100.39, and (25728 + 100) >> 8 gives 100.
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

// The limit keeps the value in llrint's range. 1.5 becomes 384.
long long cairoFixed(double v) { return std::llrint(std::max(-1e7, std::min(1e7, v)) * 256.0); }

PixelWriter::PixelWriter(cairo_surface_t* surface, int clipLeft, int clipTop, int clipRight,
                         int clipBottom, uint32_t argb)
    : surface_(surface) {
    alpha_ = argb >> 24;
    opaque_ = alpha_ == 255;
    // Half-transparent red 0x80FF0000 becomes 0x80800000.
    premultiplied_ = (alpha_ << 24) | (mul255((argb >> 16) & 0xFF, alpha_) << 16) |
                     (mul255((argb >> 8) & 0xFF, alpha_) << 8) | mul255(argb & 0xFF, alpha_);
    left_ = std::max(clipLeft, 0);
    top_ = std::max(clipTop, 0);
    right_ = clipRight;
    bottom_ = clipBottom;
    // A fully transparent colour ends here too, so ok() is false for it.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || alpha_ == 0)
        return;
    right_ = std::min(right_, cairo_image_surface_get_width(surface));
    bottom_ = std::min(bottom_, cairo_image_surface_get_height(surface));
    if (right_ <= left_ || bottom_ <= top_) return;
    // Drawing that Cairo still holds back must reach the memory before it is read or written
    // directly.
    cairo_surface_flush(surface);
    data_ = cairo_image_surface_get_data(surface);
    stride_ = cairo_image_surface_get_stride(surface);
}

PixelWriter::~PixelWriter() {
    if (data_ && wrote_)
        cairo_surface_mark_dirty_rectangle(surface_, left_, top_, right_ - left_, bottom_ - top_);
}

void PixelWriter::blend(uint32_t* p, int n) const {
    // A source channel is at most alpha_ and a scaled picture channel at most 255 - alpha_, so the
    // sum never carries into the next channel.
    uint32_t inv = 255 - alpha_;
    for (int i = 0; i < n; ++i) {
        uint32_t d = p[i];
        p[i] = premultiplied_ + ((mul255(d >> 24, inv) << 24) | (mul255((d >> 16) & 0xFF, inv) << 16) |
                                 (mul255((d >> 8) & 0xFF, inv) << 8) | mul255(d & 0xFF, inv));
    }
}

namespace {

// Each channel of x times a / 255, rounded, as Pixman multiplies four channels at once.
inline uint32_t mulChannels(uint32_t x, uint32_t a) {
    // Two channels share one word, each with 16 bits of room; the largest product, 255 * 255 + 128
    // = 65153, fits.
    uint32_t rb = (x & 0xFF00FF) * a + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t ag = ((x >> 8) & 0xFF00FF) * a + 0x800080;
    ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
    return rb | ag;
}

// x + y per channel, saturated at 255.
inline uint32_t addChannels(uint32_t x, uint32_t y) {
    uint32_t rb = (x & 0xFF00FF) + (y & 0xFF00FF);
    // 200 + 100 = 0x12C sets the carry bit, so 0x100 - 1 = 0xFF is ORed in and the channel becomes
    // 255. Without a carry only bit 8 is set, which the final mask drops.
    rb |= 0x1000100 - ((rb >> 8) & 0x10001);
    uint32_t ag = ((x >> 8) & 0xFF00FF) + ((y >> 8) & 0xFF00FF);
    ag |= 0x1000100 - ((ag >> 8) & 0x10001);
    return (rb & 0xFF00FF) | ((ag & 0xFF00FF) << 8);
}

#if defined(__SSE2__)
// Each 16-bit lane of x times that of a / 255, rounded, as Pixman's SSE2 code multiplies.
inline __m128i mulLanes(__m128i x, __m128i a) {
    // Sums reach at most 65407, which fits an unsigned lane; the shifts must therefore be logical
    // ones.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// 255 minus the alpha lane (the fourth) of each of the two pixels in x, in all four lanes.
inline __m128i inverseAlpha(__m128i x) {
    // For values up to 255, XOR with 255 equals 255 minus the value.
    return _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF), _mm_set1_epi16(0xFF));
}
#endif

}  // namespace

void PixelWriter::mask(const uint8_t* alpha, int stride, int x, int y, int w, int h) {
    if (!data_) return;
    const int x0 = std::max(x, left_), x1 = std::min(x + w, right_);
    const int y0 = std::max(y, top_), y1 = std::min(y + h, bottom_);
    if (x1 <= x0 || y1 <= y0) return;
#if defined(__SSE2__)
    // Four pixels at a time, with the same arithmetic as one at a time below (full and no
    // coverage come out of it as the colour and the picture unchanged).
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(premultiplied_)), zero);
#endif
    for (int row = y0; row < y1; ++row) {
        // Skips the mask's clipped part: with x = -2 and a clip from 0, reading starts at the
        // third coverage byte.
        const uint8_t* m = alpha + size_t(row - y) * size_t(stride) + (x0 - x);
        uint32_t* p = reinterpret_cast<uint32_t*>(data_ + size_t(row) * size_t(stride_)) + x0;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= x1 - x0; i += 4) {
            uint32_t four;
            std::memcpy(&four, m + i, 4);
            if (four == 0) continue;
            __m128i a = _mm_cvtsi32_si128(int(four));
            // Repeats each coverage byte four times, once for each channel of its pixel.
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a);
            const __m128i sLo = mulLanes(colour, _mm_unpacklo_epi8(a, zero));
            const __m128i sHi = mulLanes(colour, _mm_unpackhi_epi8(a, zero));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i dLo = mulLanes(_mm_unpacklo_epi8(d, zero), inverseAlpha(sLo));
            const __m128i dHi = mulLanes(_mm_unpackhi_epi8(d, zero), inverseAlpha(sHi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                             _mm_adds_epu8(_mm_packus_epi16(sLo, sHi), _mm_packus_epi16(dLo, dHi)));
        }
#endif
        // Finishes the last one to three pixels, or does the whole row without SSE2.
        for (; i < x1 - x0; ++i) {
            const uint32_t a = m[i];
            if (a == 0) continue;
            if (a == 0xFF && opaque_) {
                p[i] = premultiplied_;
                continue;
            }
            // The colour in the coverage, then over the picture.
            const uint32_t s = mulChannels(premultiplied_, a);
            p[i] = addChannels(s, mulChannels(p[i], 255 - (s >> 24)));
        }
    }
    wrote_ = true;
}

void PixelWriter::span(int x0, int x1, int y) {
    if (!data_ || y < top_ || y >= bottom_) return;
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    if (x1 <= x0) return;
    uint32_t* p = reinterpret_cast<uint32_t*>(data_ + size_t(y) * size_t(stride_)) + x0;
    if (opaque_)
        std::fill_n(p, x1 - x0, premultiplied_);
    else
        blend(p, x1 - x0);
    wrote_ = true;
}

}  // namespace Platform
}  // namespace Velmor
