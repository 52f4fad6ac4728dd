#include "platform/gdiplus/Font.h"

#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/TextEngine.h"

using Velmor::Platform::TextEngine;

namespace Gdiplus {

namespace {

REAL toPixels(REAL size, Unit unit) {
    switch (unit) {
        case UnitPoint: return size * REAL(TextEngine::kDpi) / 72.0f;
        case UnitInch: return size * REAL(TextEngine::kDpi);
        case UnitDocument: return size * REAL(TextEngine::kDpi) / 300.0f;
        case UnitMillimeter: return size * REAL(TextEngine::kDpi) / 25.4f;
        default: return size;  // world, display and pixel units are pixels at 96 DPI
    }
}

}  // namespace

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
    if (family) family_ = family->name();
    init(emSize, style, unit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit) {
    if (familyName) family_ = familyName;
    init(emSize, style, unit);
}

void Font::init(REAL emSize, INT style, Unit unit) {
    size_ = emSize;
    style_ = style;
    unit_ = unit;
    if (!(emSize > 0) || !std::isfinite(emSize)) {
        lastStatus_ = InvalidParameter;
        emSize = 1;
    }
    pixelSize_ = toPixels(emSize, unit);
    desc_ = TextEngine::describe(TextEngine::toUtf8(family_.c_str(), int(family_.size())),
                                 pixelSize_, (style & FontStyleBold) != 0,
                                 (style & FontStyleItalic) != 0);
}

Font::~Font() {
    dropLayouts();
    if (digitProbe_) g_object_unref(digitProbe_);
    pango_font_description_free(desc_);
}

void Font::dropLayouts() const { layouts_.clear(); }

Font::ShapedText::ShapedText(ShapedText&& other) noexcept { *this = std::move(other); }

Font::ShapedText& Font::ShapedText::operator=(ShapedText&& other) noexcept {
    if (this == &other) return *this;
    if (layout_) g_object_unref(layout_);
    if (run_) pango_glyph_string_free(run_);
    layout_ = other.layout_;
    run_ = other.run_;
    runFont_ = other.runFont_;
    runX_ = other.runX_;
    layoutY_ = other.layoutY_;
    baseline_ = other.baseline_;
    width_ = other.width_;
    shift_ = other.shift_;
    other.layout_ = nullptr;
    other.run_ = nullptr;
    return *this;
}

Font::ShapedText::~ShapedText() {
    if (layout_) g_object_unref(layout_);
    if (run_) pango_glyph_string_free(run_);
}

int Font::ShapedText::unknownGlyphs() const { return layout_ ? pango_layout_get_unknown_glyphs_count(layout_) : 0; }

void Font::ShapedText::show(cairo_t* cr, double x, double y) const {
    if (layout_) {
        cairo_move_to(cr, x, y + layoutY_);
        pango_cairo_show_layout(cr, layout_);
    }
    if (run_) {
        cairo_move_to(cr, x + runX_, y + baseline_);
        pango_cairo_show_glyph_string(cr, runFont_, run_);
    }
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family) return InvalidParameter;
    *family = FontFamily(family_.c_str());
    return Ok;
}

const Font::ShapedText* Font::layoutFor(const std::string& utf8, REAL* width, REAL* height,
                                        REAL* baselineShift) const {
    measureLine();
    // Callers measure a text and then draw it, and draw the same texts on every paint: each
    // is shaped once. A full cache starts over (the texts of a screen fit in it many times).
    auto found = layouts_.find(utf8);
    if (found == layouts_.end()) {
        if (layouts_.size() >= kLayoutCacheSize) dropLayouts();
        found = layouts_.emplace(utf8, shapeText(utf8)).first;
    }
    const ShapedText& shaped = found->second;
    if (width) *width = shaped.width_;
    if (height) *height = lineHeight_;
    if (baselineShift) *baselineShift = shaped.shift_;
    return &shaped;
}

Font::ShapedText Font::layOut(const std::string& utf8) const {
    ShapedText shaped;
    shaped.layout_ = TextEngine::newLayout(desc_);
    pango_layout_set_text(shaped.layout_, utf8.data(), int(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_extents(shaped.layout_, nullptr, &logical);
    shaped.width_ = REAL(logical.width) / PANGO_SCALE;
    shaped.shift_ = std::round(baseline_ - REAL(pango_layout_get_baseline(shaped.layout_)) / PANGO_SCALE);
    return shaped;
}

namespace {

// Digits, signs and spaces: characters of no script, which take that of the text around them.
bool numberCharacter(unsigned char c) {
    return c >= 0x20 && c <= 0x7E && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

const PangoGlyphItem* lastRun(PangoLayout* layout) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) return nullptr;
    return static_cast<const PangoGlyphItem*>(g_slist_last(line->runs)->data);
}

}  // namespace

Font::ShapedText Font::shapeText(const std::string& utf8) const {
    const size_t n = utf8.size();
    // The number at the end: digits, signs and spaces after the last other character.
    size_t start = n;
    while (start > 0 && numberCharacter(static_cast<unsigned char>(utf8[start - 1]))) --start;
    // (A leading space would take the face of what follows it.)
    if (start == n || (start == 0 && utf8[0] == ' ')) return layOut(utf8);
    if (!ownFaceKnown_) findOwnFace();
    if (numbersWhole_) return layOut(utf8);
    // A number alone has the digits' face and no script; after a label it is cut after an
    // inert character of the label's own face (a space) and takes the label's script.
    size_t cut = 0;
    if (start > 0) {
        cut = start;
        while (cut < n && !(characterInfo(static_cast<unsigned char>(utf8[cut - 1])) & kInert)) ++cut;
        if (cut == n) return layOut(utf8);
    }
    for (size_t i = cut; i < n; ++i)
        if (!(characterInfo(static_cast<unsigned char>(utf8[i])) & kOwn)) return layOut(utf8);
    ShapedText shaped;
    double before = 0, leadBaseline = baseline_;
    const PangoGlyphItem* lead = lastRun(digitProbe_);
    if (cut > 0) {
        shaped = labelFor(utf8.substr(0, cut));
        lead = lastRun(shaped.layout_);
        if (!lead || lead->item->analysis.font != ownFace_) return layOut(utf8);
        before = shaped.width_;
        leadBaseline = double(pango_layout_get_baseline(shaped.layout_)) / PANGO_SCALE;
    }
    if (!lead) return layOut(utf8);
    shaped.run_ = pango_glyph_string_new();
    pango_shape_with_flags(utf8.data() + cut, int(n - cut), utf8.data(), int(n), &lead->item->analysis, shaped.run_,
                           pango_context_get_round_glyph_positions(TextEngine::context()) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                                           : PANGO_SHAPE_NONE);
    shaped.runFont_ = ownFace_;
    // One line: its baseline is the lowest of its parts' (the number's is the font's own).
    const double line = std::max(leadBaseline, double(baseline_));
    shaped.runX_ = before;
    shaped.layoutY_ = line - leadBaseline;
    shaped.baseline_ = line;
    shaped.width_ = REAL(before + double(pango_glyph_string_get_width(shaped.run_)) / PANGO_SCALE);
    shaped.shift_ = std::round(baseline_ - REAL(line));
    return shaped;
}

Font::ShapedText Font::labelFor(const std::string& label) const {
    // Labels come back with every number after them: kept among the texts, shared by each.
    auto found = layouts_.find(label);
    if (found == layouts_.end() || found->second.run_) {
        ShapedText laidOut = layOut(label);
        if (found != layouts_.end()) return laidOut;
        found = layouts_.emplace(label, std::move(laidOut)).first;
    }
    ShapedText shared;
    shared.layout_ = PANGO_LAYOUT(g_object_ref(found->second.layout_));
    shared.width_ = found->second.width_;
    shared.shift_ = found->second.shift_;
    return shared;
}

uint8_t Font::characterInfo(unsigned char c) const {
    if (c > 0x7E || numbersWhole_) return 0;
    if (!(characters_[c] & kKnown)) {
        hb_codepoint_t glyph = 0;
        hb_font_t* font = pango_font_get_hb_font(ownFace_);
        uint8_t info = kKnown;
        if (font && hb_font_get_nominal_glyph(font, c, &glyph)) {
            info |= kOwn;
            if (!std::binary_search(contextual_.begin(), contextual_.end(), uint32_t(glyph))) info |= kInert;
        }
        characters_[c] = info;
    }
    return characters_[c];
}

void Font::findOwnFace() const {
    ownFaceKnown_ = true;
    digitProbe_ = TextEngine::newLayout(desc_);
    pango_layout_set_text(digitProbe_, "0", 1);
    const PangoGlyphItem* run = lastRun(digitProbe_);
    ownFace_ = run ? run->item->analysis.font : nullptr;
    hb_font_t* font = ownFace_ ? pango_font_get_hb_font(ownFace_) : nullptr;
    hb_face_t* face = font ? hb_font_get_face(font) : nullptr;
    if (!face) return;
    // Tables that shaping applies besides the OpenType layout ones: no glyph can be said to
    // be left alone by them here, so such a face lays out every text whole.
    for (hb_tag_t tag : {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('m', 'o', 'r', 'x'),
                         HB_TAG('m', 'o', 'r', 't'), HB_TAG('t', 'r', 'a', 'k')}) {
        hb_blob_t* blob = hb_face_reference_table(face, tag);
        const bool present = hb_blob_get_length(blob) > 0;
        hb_blob_destroy(blob);
        if (present) return;
    }
    // Every glyph any substitution or positioning lookup reads, for any script, language
    // or feature, may change with its neighbours.
    hb_set_t* glyphs = hb_set_create();
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_t* lookups = hb_set_create();
        hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, nullptr, lookups);
        hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups, &lookup))
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, nullptr);
        hb_set_destroy(lookups);
    }
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &glyph)) contextual_.push_back(glyph);
    hb_set_destroy(glyphs);
    numbersWhole_ = false;
}

void Font::measureLine() const {
    if (lineHeight_ >= 0) return;
    // The line of this font alone: its height and baseline hold for every text drawn in it.
    PangoLayout* probe = TextEngine::newLayout(desc_);
    pango_layout_set_text(probe, "Ag", 2);
    PangoRectangle logical;
    pango_layout_get_extents(probe, nullptr, &logical);
    lineHeight_ = REAL(logical.height) / PANGO_SCALE;
    baseline_ = REAL(pango_layout_get_baseline(probe)) / PANGO_SCALE;
    g_object_unref(probe);
}

REAL Font::GetHeight(const Graphics*) const {
    measureLine();
    return lineHeight_;
}

REAL Font::GetHeight(REAL dpi) const {
    return GetHeight(static_cast<const Graphics*>(nullptr)) * dpi / REAL(TextEngine::kDpi);
}

int Font::missingGlyphs(const WCHAR* text, INT length) const {
    return layoutFor(TextEngine::toUtf8(text, length), nullptr, nullptr)->unknownGlyphs();
}

}  // namespace Gdiplus
