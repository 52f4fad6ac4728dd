#pragma once
// Shapes numbers (ASCII digits, signs and spaces) in one face the way Pango shapes them, but
// mostly without shaping: a character's glyph and advance are taken from its shape alone,
// kept per script, where the face's layout tables leave it alone in context. What the tables
// may change is found once from the face: glyphs that a substitution or a positioning other
// than a pair adjustment of a feature on by default reads are always shaped in context; a
// pair of glyphs that a pair adjustment may read is shaped once as a pair, and the number
// shaped in context when the pair differs from its two glyphs alone.
//
// Threads: UI thread only (as the font that owns it).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

typedef struct _PangoAnalysis PangoAnalysis;
typedef struct _PangoFont PangoFont;
typedef struct _PangoGlyphString PangoGlyphString;
typedef struct _PangoLanguage PangoLanguage;

namespace Gdiplus {

class NumberShaper {
public:
    // The face is not held: its owner outlives the shaper.
    explicit NumberShaper(PangoFont* face);
    ~NumberShaper();
    NumberShaper(const NumberShaper&) = delete;
    NumberShaper& operator=(const NumberShaper&) = delete;

    // False when the face has tables that shaping applies besides the OpenType layout ones
    // (its numbers cannot be told apart from shapes alone); then shape() always shapes.
    bool usable() const { return usable_; }
    // Whether no table of the face reads the glyph at all (a character after which a text
    // can be cut without changing either side).
    bool inert(uint32_t glyph) const;
    // The glyphs of text[0, length), in analysis' face (the shaper's) and script, as
    // pango_shape_with_flags gives them with whole-pixel positions; paragraph is the text
    // around it.
    void shape(const char* text, int length, const char* paragraph, int paragraphLength, const PangoAnalysis& analysis,
               PangoGlyphString* out);

private:
    struct Shapes;
    Shapes& shapesFor(const PangoAnalysis& analysis);
    // Whether text can be put together from single shapes; fills out when it can.
    bool compose(Shapes& shapes, const char* text, int length, const PangoAnalysis& analysis, PangoGlyphString* out);
    void readTables();

    PangoFont* face_;
    bool usable_ = false;
    std::vector<uint32_t> read_;     // glyphs any lookup reads (sorted)
    std::vector<uint32_t> fixed_;    // glyphs a default lookup other than a pair adjustment reads
    std::vector<uint32_t> paired_;   // glyphs a default pair adjustment reads
    std::vector<std::unique_ptr<Shapes>> shapes_;
};

}  // namespace Gdiplus
