#include "platform/gdiplus/GlyphMasks.h"

#include "platform/gdiplus/PixelWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Velmor {
namespace Platform {

namespace {

// Masks are made with room around the ink extents: hinting may move an outline's pixels a
// little past the extents it reports.
constexpr int kMargin = 3;
// Larger glyphs are left to Cairo (a chart's texts are a few pixels high).
constexpr int kLargest = 256;

std::unique_ptr<GlyphMask> drawn(cairo_scaled_font_t* font, unsigned long glyph) {
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font, &g, 1, &e);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return nullptr;
    auto mask = std::make_unique<GlyphMask>();
    mask->boxLeft = cairoFixed(e.x_bearing);
    mask->boxTop = cairoFixed(e.y_bearing);
    mask->boxRight = cairoFixed(e.x_bearing + e.width);
    mask->boxBottom = cairoFixed(e.y_bearing + e.height);
    if (e.width <= 0 || e.height <= 0) return mask;  // nothing to draw (a space)
    if (!(e.width < kLargest && e.height < kLargest)) return nullptr;
    const int left = int(std::floor(e.x_bearing)) - kMargin, top = int(std::floor(e.y_bearing)) - kMargin;
    const int width = int(std::ceil(e.x_bearing + e.width)) + kMargin - left;
    const int height = int(std::ceil(e.y_bearing + e.height)) + kMargin - top;
    // Drawn in pure red over nothing: a plain mask gives red and alpha equal to its coverage
    // and nothing else; a glyph with colours of its own is left to Cairo.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_scaled_font(cr, font);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    g.x = -left;
    g.y = -top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    bool plain = data && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    mask->alpha.resize(size_t(width) * size_t(height));
    for (int y = 0; plain && y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t a = row[x] >> 24;
            if (row[x] != ((a << 24) | (a << 16))) {
                plain = false;
                break;
            }
            mask->alpha[size_t(y) * size_t(width) + size_t(x)] = uint8_t(a);
        }
    }
    cairo_surface_destroy(s);
    if (!plain) return nullptr;
    // Only the pixels it covers: the box around them.
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask->alpha[size_t(y) * size_t(width) + size_t(x)]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0) {
        mask->alpha.clear();
        return mask;
    }
    // Ink on the surface's edge may have gone past it: left to Cairo.
    if (x0 == 0 || y0 == 0 || x1 == width || y1 == height) return nullptr;
    std::vector<uint8_t> covered(size_t(x1 - x0) * size_t(y1 - y0));
    for (int y = y0; y < y1; ++y)
        std::copy_n(&mask->alpha[size_t(y) * size_t(width) + size_t(x0)], x1 - x0, &covered[size_t(y - y0) * size_t(x1 - x0)]);
    mask->alpha.swap(covered);
    mask->left = left + x0;
    mask->top = top + y0;
    mask->width = x1 - x0;
    mask->height = y1 - y0;
    return mask;
}

}  // namespace

size_t GlyphMasks::KeyHash::operator()(const Key& k) const {
    return std::hash<const void*>()(k.font) ^ (std::hash<unsigned long>()(k.glyph) * 0x9E3779B97F4A7C15ULL);
}

std::unordered_map<GlyphMasks::Key, std::unique_ptr<GlyphMask>, GlyphMasks::KeyHash>& GlyphMasks::masks() {
    static auto* m = new std::unordered_map<Key, std::unique_ptr<GlyphMask>, KeyHash>();
    return *m;
}

std::vector<cairo_scaled_font_t*>& GlyphMasks::fonts() {
    static auto* f = new std::vector<cairo_scaled_font_t*>();
    return *f;
}

const GlyphMask* GlyphMasks::get(cairo_scaled_font_t* font, unsigned long glyph) {
    if (!font) return nullptr;
    auto& all = masks();
    const Key key{font, glyph};
    auto found = all.find(key);
    if (found == all.end()) {
        std::vector<cairo_scaled_font_t*>& held = fonts();
        if (std::find(held.begin(), held.end(), font) == held.end()) held.push_back(cairo_scaled_font_reference(font));
        found = all.emplace(key, drawn(font, glyph)).first;
    }
    return found->second.get();
}

void GlyphMasks::release() {
    masks().clear();
    for (cairo_scaled_font_t* f : fonts()) cairo_scaled_font_destroy(f);
    fonts().clear();
}

}  // namespace Platform
}  // namespace Velmor
