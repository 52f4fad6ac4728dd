/*
 * Puts a number's glyphs together from single-character shapes that are remembered per script and
 * language, and hands the text to Pango whole where context could change a glyph. Construction
 * reads the face's layout tables once into three sorted glyph sets. Each call to shape() then
 * walks the text through compose(), which checks the sets, asks Pango about a character or a
 * doubtful pair the first time it is met, and keeps the answer. One character that fails sends the
 * entire text to Pango.
 */
#include "platform/gdiplus/NumberShaper.h"

#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/gdiplus/TextEngine.h"

using Velmor::Platform::TextEngine;

namespace Gdiplus {

namespace {

// The features HarfBuzz turns on by itself for horizontal text of the scripts numbers take
// (Latin, Han, none); the fraction features only come on around U+2044, which no number
// here holds.
const hb_tag_t kDefaultFeatures[] = {
    HB_TAG('r', 'v', 'r', 'n'), HB_TAG('l', 't', 'r', 'a'), HB_TAG('l', 't', 'r', 'm'), HB_TAG('r', 't', 'l', 'a'),
    HB_TAG('r', 't', 'l', 'm'), HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('m', 'a', 'r', 'k'),
    HB_TAG('m', 'k', 'm', 'k'), HB_TAG('r', 'l', 'i', 'g'), HB_TAG('c', 'a', 'l', 't'), HB_TAG('c', 'l', 'i', 'g'),
    HB_TAG('c', 'u', 'r', 's'), HB_TAG('d', 'i', 's', 't'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('l', 'i', 'g', 'a'),
    HB_TAG('r', 'c', 'l', 't'), HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'),
};
// A pair adjustment (GPOS lookup type 2); 9 wraps another type.
constexpr int kPairAdjustment = 2;
constexpr int kExtension = 9;

bool isDefault(hb_tag_t tag) {
    return std::find(std::begin(kDefaultFeatures), std::end(kDefaultFeatures), tag) != std::end(kDefaultFeatures);
}

// The type of every lookup of the GPOS table, read from its lookup list (0 where the table
// cannot be read).
std::vector<int> positioningTypes(hb_face_t* face) {
    hb_blob_t* blob = hb_face_reference_table(face, HB_OT_TAG_GPOS);
    unsigned length = 0;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length));
    // Reads a big-endian 16-bit value (0x01 0x2C gives 300). Past the end it gives -1, so a
    // truncated table ends in type 0 or an empty list rather than a read outside the blob.
    auto u16 = [&](size_t at) -> int { return data && at + 2 <= length ? (data[at] << 8) | data[at + 1] : -1; };
    std::vector<int> types;
    // Bytes 8 and 9 of the table give the offset of the lookup list. The list is a count followed
    // by one 16-bit offset per lookup, measured from the list itself: the offset of lookup 3 sits
    // at list + 2 + 6.
    const int list = u16(8);
    const int count = list > 0 ? u16(size_t(list)) : -1;
    for (int i = 0; i < count; ++i) {
        const int offset = u16(size_t(list) + 2 + 2 * size_t(i));
        const size_t lookup = size_t(list) + size_t(std::max(offset, 0));
        int type = offset > 0 ? u16(lookup) : 0;
        // An extension lookup only wraps another one: its first subtable, whose offset is at
        // lookup + 6, names the real type in its second 16-bit field. Left wrapped, a pair
        // adjustment would land in the fixed set and send its glyphs to full shaping.
        if (type == kExtension) {
            const int sub = u16(lookup + 6);
            type = sub > 0 ? u16(lookup + size_t(sub) + 2) : 0;
        }
        // Unreadable entries are pushed too, as 0, because readTables() indexes this vector by
        // lookup number.
        types.push_back(std::max(type, 0));
    }
    // Released last, since u16 reads straight from the blob's memory.
    hb_blob_destroy(blob);
    return types;
}

std::vector<uint32_t> sorted(hb_set_t* set) {
    std::vector<uint32_t> out;
    // The invalid value starts the walk. HarfBuzz then yields glyphs in ascending order, which the
    // binary search in holds() depends on.
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(set, &glyph)) out.push_back(glyph);
    return out;
}

bool holds(const std::vector<uint32_t>& set, uint32_t glyph) { return std::binary_search(set.begin(), set.end(), glyph); }

PangoShapeFlags shapeFlags() {
    // Follows the context's rounding, so that probes and text shaped whole get their positions in
    // the same way.
    return pango_context_get_round_glyph_positions(TextEngine::context()) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                          : PANGO_SHAPE_NONE;
}

// Compares what affects drawing and advance. The attributes are left out, as compose() sets the
// cluster start itself.
bool sameGlyph(const PangoGlyphInfo& a, const PangoGlyphInfo& b) {
    return a.glyph == b.glyph && a.geometry.width == b.geometry.width && a.geometry.x_offset == b.geometry.x_offset &&
           a.geometry.y_offset == b.geometry.y_offset;
}

}  // namespace

// What a script makes of each character alone, and whether a pair of them differs from its
// two characters alone.
struct NumberShaper::Shapes {
    // Unknown must be 0: the zero-filled state array then starts with no character tried.
    enum : uint8_t { kUnknown = 0, kNo = 1, kYes = 2 };
    PangoScript script;
    PangoLanguage* language;
    std::array<uint8_t, 128> state{};
    std::array<PangoGlyphInfo, 128> glyph{};
    // Indexed by first character * 128 + second: "12" (49, 50) is entry 6322.
    std::vector<uint8_t> pairs = std::vector<uint8_t>(128 * 128, kUnknown);
};

NumberShaper::NumberShaper(PangoFont* face) : face_(face) { readTables(); }

NumberShaper::~NumberShaper() = default;

// Sorts the face's glyphs by how its tables may touch them. Each early return leaves usable_ false
// and the sets empty, so shape() goes to Pango for everything.
void NumberShaper::readTables() {
    hb_font_t* font = face_ ? pango_font_get_hb_font(face_) : nullptr;
    hb_face_t* face = font ? hb_font_get_face(font) : nullptr;
    if (!face) return;
    for (hb_tag_t tag : {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('m', 'o', 'r', 'x'),
                         HB_TAG('m', 'o', 'r', 't'), HB_TAG('t', 'r', 'a', 'k')}) {
        hb_blob_t* blob = hb_face_reference_table(face, tag);
        const bool present = hb_blob_get_length(blob) > 0;
        hb_blob_destroy(blob);
        if (present) return;
    }
    const std::vector<int> types = positioningTypes(face);
    hb_set_t* read = hb_set_create();
    hb_set_t* fixed = hb_set_create();
    hb_set_t* paired = hb_set_create();
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        // Every lookup, for any script, language or feature.
        hb_set_t* lookups = hb_set_create();
        hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, nullptr, lookups);
        hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups, &lookup)) hb_ot_layout_lookup_collect_glyphs(face, table, lookup, read, read, read, read);
        // The same set is used again, now for the narrower choice by feature.
        hb_set_clear(lookups);
        // Those of the features on by default, in any script or language.
        hb_tag_t tags[64];
        // Tags come in pages of 64. A full page may have more behind it, so 70 tags take two calls
        // and exactly 64 take a second that returns none. The lookups of a feature are paged
        // likewise, and start + i is the feature's index in the whole table.
        for (unsigned start = 0;;) {
            unsigned n = 64;
            hb_ot_layout_table_get_feature_tags(face, table, start, &n, tags);
            for (unsigned i = 0; i < n; ++i) {
                if (!isDefault(tags[i])) continue;
                unsigned indexes[64];
                for (unsigned from = 0;;) {
                    unsigned m = 64;
                    hb_ot_layout_feature_get_lookups(face, table, start + i, from, &m, indexes);
                    for (unsigned k = 0; k < m; ++k) hb_set_add(lookups, indexes[k]);
                    if (m < 64) break;
                    from += m;
                }
            }
            if (n < 64) break;
            start += n;
        }
        lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups, &lookup)) {
            // A lookup whose type could not be read counts as fixed, the cautious side: its glyphs
            // are then shaped in context.
            const bool pair = table == HB_OT_TAG_GPOS && lookup < types.size() && types[lookup] == kPairAdjustment;
            hb_set_t* into = pair ? paired : fixed;
            // Context before, input, context after and output all go into one set, so a glyph that
            // merely triggers a change in its neighbour is caught as well.
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, into, into, into, into);
        }
        hb_set_destroy(lookups);
    }
    read_ = sorted(read);
    fixed_ = sorted(fixed);
    paired_ = sorted(paired);
    hb_set_destroy(read);
    hb_set_destroy(fixed);
    hb_set_destroy(paired);
    usable_ = true;
}

bool NumberShaper::inert(uint32_t glyph) const { return usable_ && !holds(read_, glyph); }

NumberShaper::Shapes& NumberShaper::shapesFor(const PangoAnalysis& analysis) {
    const PangoScript script = PangoScript(analysis.script);
    // Comparing language pointers is enough, because Pango keeps one pointer per language tag.
    for (const std::unique_ptr<Shapes>& s : shapes_)
        if (s->script == script && s->language == analysis.language) return *s;
    // Held by pointer, so a reference returned earlier stays valid when the vector grows.
    shapes_.push_back(std::make_unique<Shapes>());
    shapes_.back()->script = script;
    shapes_.back()->language = analysis.language;
    return *shapes_.back();
}

void NumberShaper::shape(const char* text, int length, const char* paragraph, int paragraphLength,
                         const PangoAnalysis& analysis, PangoGlyphString* out) {
    // Remembered glyph numbers mean something only in this face, hence the font test. compose()
    // leaves out untouched when it fails, so the fallback starts clean.
    if (usable_ && analysis.font == face_ && compose(shapesFor(analysis), text, length, analysis, out)) return;
    pango_shape_with_flags(text, length, paragraph, paragraphLength, &analysis, out, shapeFlags());
}

bool NumberShaper::compose(Shapes& shapes, const char* text, int length, const PangoAnalysis& analysis,
                           PangoGlyphString* out) {
    PangoGlyphString* probe = nullptr;
    bool composed = true;
    for (int i = 0; i < length && composed; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Besides refusing multi-byte text, this keeps c within the 128-entry tables.
        if (c >= 128) {
            composed = false;
            break;
        }
        if (shapes.state[c] == Shapes::kUnknown) {
            // The character alone: one glyph, which no default table other than a pair
            // adjustment reads.
            if (!probe) probe = pango_glyph_string_new();
            pango_shape_with_flags(text + i, 1, text + i, 1, &analysis, probe, shapeFlags());
            // A character that becomes several glyphs, is missing from the face, or gives a glyph
            // in the fixed set is marked kNo for good in this script and language.
            const bool one = probe->num_glyphs == 1 && !(probe->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG) &&
                             !holds(fixed_, probe->glyphs[0].glyph);
            shapes.state[c] = one ? Shapes::kYes : Shapes::kNo;
            if (one) shapes.glyph[c] = probe->glyphs[0];
        }
        composed = shapes.state[c] == Shapes::kYes;
        if (!composed || i == 0) continue;
        const unsigned char b = static_cast<unsigned char>(text[i - 1]);
        // A pair adjustment has to read both glyphs, so if either is outside the set the two
        // single shapes stand.
        if (!holds(paired_, shapes.glyph[b].glyph) || !holds(paired_, shapes.glyph[c].glyph)) continue;
        uint8_t& pair = shapes.pairs[size_t(b) * 128 + c];
        if (pair == Shapes::kUnknown) {
            // A pair the face may adjust: shaped once as a pair.
            if (!probe) probe = pango_glyph_string_new();
            pango_shape_with_flags(text + i - 1, 2, text + i - 1, 2, &analysis, probe, shapeFlags());
            const bool same = probe->num_glyphs == 2 && sameGlyph(probe->glyphs[0], shapes.glyph[b]) &&
                              sameGlyph(probe->glyphs[1], shapes.glyph[c]);
            pair = same ? Shapes::kYes : Shapes::kNo;
        }
        composed = pair == Shapes::kYes;
    }
    if (probe) pango_glyph_string_free(probe);
    if (!composed) return false;
    // Every character gave exactly one glyph, so glyph i belongs to byte i: "-12" has clusters 0,
    // 1, 2. An empty text arrives here as well and yields an empty string.
    pango_glyph_string_set_size(out, length);
    for (int i = 0; i < length; ++i) {
        out->glyphs[i] = shapes.glyph[static_cast<unsigned char>(text[i])];
        out->glyphs[i].attr.is_cluster_start = 1;
        out->log_clusters[i] = i;
    }
    return true;
}

}  // namespace Gdiplus
