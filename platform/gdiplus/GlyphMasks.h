#pragma once
// The coverage of glyphs as Cairo draws them, kept so that text can be put straight into a
// picture (PixelWriter::mask) instead of through Cairo's glyph machinery on every draw: a
// chart draws a few dozen short texts on every pointer move, and Cairo's per-call work costs
// more than the pixels. Each glyph is drawn once by Cairo onto an empty alpha surface, which
// gives exactly the mask Cairo composites it with.
//
// The masks live until the text engine shuts down; each scaled font they came from is held
// meanwhile, so that no other font can take its address.
//
// Threads: UI thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace Velmor {
namespace Platform {

struct GlyphMask {
    // The mask's top-left pixel relative to the glyph's origin, and its size.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width x height, rows packed
    // The glyph's bounds as Cairo knows them (from its metrics, which may be narrower than
    // its pixels), from its origin, in Cairo's fixed point: whether those of the glyphs of one
    // drawing overlap decides how Cairo puts them down.
    long long boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
};

class GlyphMasks {
public:
    // The mask of a glyph of a scaled font, made on first use; null when Cairo cannot draw it
    // as a plain mask (the caller then lets Cairo draw the text).
    static const GlyphMask* get(cairo_scaled_font_t* font, unsigned long glyph);
    // Forgets every mask and lets go of the fonts (the text engine's shutdown).
    static void release();

private:
    struct Key {
        cairo_scaled_font_t* font;
        unsigned long glyph;
        bool operator==(const Key& o) const { return font == o.font && glyph == o.glyph; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static std::unordered_map<Key, std::unique_ptr<GlyphMask>, KeyHash>& masks();
    static std::vector<cairo_scaled_font_t*>& fonts();
};

}  // namespace Platform
}  // namespace Velmor
