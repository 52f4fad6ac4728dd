#include "platform/gdiplus/Font.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/gdiplus/GlyphMasks.h"
#include "platform/gdiplus/NumberShaper.h"
#include "platform/gdiplus/PixelWriter.h"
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

void Font::dropTexts() const {
    // The labels numbers follow stay (they come back with the next numbers), unless they
    // fill half the room themselves.
    for (auto it = layouts_.begin(); it != layouts_.end();) it = it->second.label_ ? std::next(it) : layouts_.erase(it);
    if (layouts_.size() * 2 >= kLayoutCacheSize) layouts_.clear();
}

Font::ShapedText::ShapedText(ShapedText&& other) noexcept { *this = std::move(other); }

Font::ShapedText& Font::ShapedText::operator=(ShapedText&& other) noexcept {
    if (this == &other) return *this;
    clear();
    runs_ = std::move(other.runs_);
    masked_ = other.masked_;
    layout_ = other.layout_;
    byPango_ = other.byPango_;
    number_ = other.number_;
    label_ = other.label_;
    unknown_ = other.unknown_;
    width_ = other.width_;
    shift_ = other.shift_;
    baseline_ = other.baseline_;
    other.runs_.clear();
    other.layout_ = nullptr;
    return *this;
}

Font::ShapedText::~ShapedText() { clear(); }

void Font::ShapedText::clear() {
    for (Run& run : runs_) cairo_scaled_font_destroy(run.font);
    runs_.clear();
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
}

void Font::ShapedText::addLayout(PangoLayout* layout, double dx, double dy) {
    // Where Pango's renderer puts each glyph of the line: the runs one after the other from
    // its left edge, on its baseline, each glyph after the widths of those before it.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line) return;
    const double baseline = dy + double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    int x = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(l->data);
        addGlyphs(run->item->analysis.font, run->glyphs, dx + double(x) / PANGO_SCALE, baseline);
        x += pango_glyph_string_get_width(run->glyphs);
    }
}

void Font::ShapedText::addGlyphs(PangoFont* font, const PangoGlyphString* glyphs, double dx, double baseline) {
    Run run;
    run.font = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
    int x = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
            ++unknown_;
            byPango_ = true;
        } else if (g.glyph != PANGO_GLYPH_EMPTY) {
            const Velmor::Platform::GlyphMask* mask = Velmor::Platform::GlyphMasks::get(run.font, g.glyph);
            masked_ = masked_ && mask;
            run.glyphs.push_back(Glyph{g.glyph, dx + double(x + g.geometry.x_offset) / PANGO_SCALE,
                                       baseline + double(g.geometry.y_offset) / PANGO_SCALE, mask});
        }
        x += g.geometry.width;
    }
    runs_.push_back(std::move(run));
}

namespace {

// A glyph's mask where it lands in the picture.
struct PlacedMask {
    const Velmor::Platform::GlyphMask* mask;
    int x, y;
    // Whether both cover a pixel.
    bool shares(const PlacedMask& o) const {
        const int x0 = std::max(x, o.x), x1 = std::min(x + mask->width, o.x + o.mask->width);
        const int y0 = std::max(y, o.y), y1 = std::min(y + mask->height, o.y + o.mask->height);
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px)
                if (mask->alpha[size_t(py - y) * size_t(mask->width) + size_t(px - x)] &&
                    o.mask->alpha[size_t(py - o.y) * size_t(o.mask->width) + size_t(px - o.x)])
                    return true;
        return false;
    }
};

}  // namespace

bool Font::ShapedText::drawInto(Velmor::Platform::PixelWriter& writer, double x, double y) const {
    // Where each glyph lands: Cairo puts a glyph's image at its origin rounded to the pixel.
    size_t total = 0;
    for (const Run& run : runs_) total += run.glyphs.size();
    PlacedMask few[64];
    std::vector<PlacedMask> more;
    PlacedMask* placed = few;
    if (total > 64) {
        more.resize(total);
        placed = more.data();
    }
    size_t count = 0;
    for (const Run& run : runs_) {
        const size_t first = count;
        for (const Glyph& g : run.glyphs) {
            const Velmor::Platform::GlyphMask& m = *g.mask;
            if (m.width == 0) continue;
            const PlacedMask p{&m, int(std::floor(x + g.x + 0.5)) + m.left, int(std::floor(y + g.y + 0.5)) + m.top};
            // Glyphs of one run that cover the same pixel (kerned, joined or emboldened
            // letters) may be put down by Cairo through one mask of their added coverage,
            // which blends those pixels otherwise than one glyph after the other: left to
            // Cairo.
            for (size_t k = first; k < count; ++k)
                if (placed[k].shares(p)) return false;
            placed[count++] = p;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        const PlacedMask& p = placed[k];
        writer.mask(p.mask->alpha.data(), p.mask->width, p.x, p.y, p.mask->width, p.mask->height);
    }
    return true;
}

void Font::ShapedText::show(cairo_t* cr, double x, double y) const {
    if (byPango_ && layout_) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout_);
        return;
    }
    cairo_glyph_t placed[64];
    std::vector<cairo_glyph_t> more;
    for (const Run& run : runs_) {
        const size_t n = run.glyphs.size();
        if (n == 0) continue;
        cairo_glyph_t* out = placed;
        if (n > 64) {
            more.resize(n);
            out = more.data();
        }
        for (size_t i = 0; i < n; ++i)
            out[i] = cairo_glyph_t{run.glyphs[i].index, run.glyphs[i].x + x, run.glyphs[i].y + y};
        cairo_set_scaled_font(cr, run.font);
        cairo_show_glyphs(cr, out, int(n));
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
        if (layouts_.size() >= kLayoutCacheSize) dropTexts();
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
    shaped.baseline_ = double(pango_layout_get_baseline(shaped.layout_)) / PANGO_SCALE;
    shaped.shift_ = std::round(baseline_ - REAL(shaped.baseline_));
    shaped.addLayout(shaped.layout_, 0, 0);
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
    // A number alone has the digits' face and no script. After a label it is cut after an
    // inert character of the digits' own face (a space) and takes the label's script. (After
    // a label in another face, Pango may keep that face for the digits: laid out whole.)
    ShapedText shaped;
    double before = 0, leadBaseline = baseline_;
    const PangoGlyphItem* lead = lastRun(digitProbe_);
    PangoAnalysis analysis = lead ? lead->item->analysis : PangoAnalysis{};
    PangoLayout* label = nullptr;
    size_t cut = 0;
    if (start > 0) {
        cut = start;
        while (cut < n && !(characterInfo(static_cast<unsigned char>(utf8[cut - 1])) & kInert)) ++cut;
        if (cut == n) return layOut(utf8);
        label = labelFor(utf8.substr(0, cut));
        lead = label ? lastRun(label) : nullptr;
        if (!lead || lead->item->analysis.font != ownFace_ || pango_layout_get_unknown_glyphs_count(label) > 0)
            return layOut(utf8);
        analysis = lead->item->analysis;
        PangoRectangle logical;
        pango_layout_get_extents(label, nullptr, &logical);
        before = double(logical.width) / PANGO_SCALE;
        leadBaseline = double(pango_layout_get_baseline(label)) / PANGO_SCALE;
    }
    if (!lead) return layOut(utf8);
    for (size_t i = cut; i < n; ++i)
        if (!(characterInfo(static_cast<unsigned char>(utf8[i])) & kOwn)) return layOut(utf8);
    PangoGlyphString* number = pango_glyph_string_new();
    numbers_->shape(utf8.data() + cut, int(n - cut), utf8.data(), int(n), analysis, number);
    // One line: its baseline is the lowest of its parts' (the number's is the font's own).
    const double line = std::max(leadBaseline, double(baseline_));
    if (label) shaped.addLayout(label, 0, line - leadBaseline);
    shaped.addGlyphs(ownFace_, number, before, line);
    shaped.number_ = true;
    shaped.width_ = REAL(before + double(pango_glyph_string_get_width(number)) / PANGO_SCALE);
    shaped.baseline_ = line;
    shaped.shift_ = std::round(baseline_ - REAL(line));
    pango_glyph_string_free(number);
    return shaped;
}

PangoLayout* Font::labelFor(const std::string& label) const {
    // Labels come back with every number after them: kept among the texts.
    auto found = layouts_.find(label);
    if (found == layouts_.end()) found = layouts_.emplace(label, layOut(label)).first;
    found->second.label_ = true;
    return found->second.layout_;
}

uint8_t Font::characterInfo(unsigned char c) const {
    if (c > 0x7E || numbersWhole_) return 0;
    if (!(characters_[c] & kKnown)) {
        hb_codepoint_t glyph = 0;
        hb_font_t* font = pango_font_get_hb_font(ownFace_);
        uint8_t info = kKnown;
        if (font && hb_font_get_nominal_glyph(font, c, &glyph)) {
            info |= kOwn;
            if (numbers_->inert(glyph)) info |= kInert;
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
    if (!ownFace_) return;
    numbers_ = std::make_unique<NumberShaper>(ownFace_);
    numbersWhole_ = !numbers_->usable();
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
