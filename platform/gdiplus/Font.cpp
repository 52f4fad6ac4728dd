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

void Font::ShapedText::drawInto(Velmor::Platform::PixelWriter& writer, double x, double y) const {
    using Velmor::Platform::cairoFixed;
    // The added coverage of overlapping glyphs (kept between calls: the UI thread's alone).
    static std::vector<uint8_t> sum;
    for (size_t first = 0; first < runs_.size();) {
        // The glyphs Cairo would draw in one go: a run, and a number that continues it.
        size_t end = first + 1;
        while (end < runs_.size() && runs_[end].continues) ++end;
        // Cairo draws them one after the other, unless the bounds of one overlap those of the
        // glyphs before it: then through one mask of their coverages added up (to full), the
        // colour through it once, which blends pixels that glyphs share otherwise.
        bool overlap = false;
        long long boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
        bool boxed = false;
        int left = 0, top = 0, right = 0, bottom = 0;
        bool inked = false;
        for (size_t r = first; r < end; ++r)
            for (const Glyph& g : runs_[r].glyphs) {
                const Velmor::Platform::GlyphMask& m = *g.mask;
                const long long gx = cairoFixed(x + g.x), gy = cairoFixed(y + g.y);
                const long long x1 = gx + m.boxLeft, x2 = gx + m.boxRight, y1 = gy + m.boxTop, y2 = gy + m.boxBottom;
                if (!overlap && boxed && x1 != x2 && y1 != y2)
                    overlap = x2 > boxLeft && x1 < boxRight && y2 > boxTop && y1 < boxBottom;
                boxLeft = boxed ? std::min(boxLeft, x1) : x1;
                boxTop = boxed ? std::min(boxTop, y1) : y1;
                boxRight = boxed ? std::max(boxRight, x2) : x2;
                boxBottom = boxed ? std::max(boxBottom, y2) : y2;
                boxed = true;
                if (m.width == 0) continue;
                // Cairo puts a glyph's image at its origin rounded to the pixel.
                const int gl = int(std::floor(x + g.x + 0.5)) + m.left, gt = int(std::floor(y + g.y + 0.5)) + m.top;
                left = inked ? std::min(left, gl) : gl;
                top = inked ? std::min(top, gt) : gt;
                right = inked ? std::max(right, gl + m.width) : gl + m.width;
                bottom = inked ? std::max(bottom, gt + m.height) : gt + m.height;
                inked = true;
            }
        if (overlap && inked) {
            const int w = right - left, h = bottom - top;
            sum.assign(size_t(w) * size_t(h), 0);
            for (size_t r = first; r < end; ++r)
                for (const Glyph& g : runs_[r].glyphs) {
                    const Velmor::Platform::GlyphMask& m = *g.mask;
                    if (m.width == 0) continue;
                    const int gl = int(std::floor(x + g.x + 0.5)) + m.left, gt = int(std::floor(y + g.y + 0.5)) + m.top;
                    for (int row = 0; row < m.height; ++row) {
                        const uint8_t* from = &m.alpha[size_t(row) * size_t(m.width)];
                        uint8_t* to = &sum[size_t(gt - top + row) * size_t(w) + size_t(gl - left)];
                        for (int i = 0; i < m.width; ++i) to[i] = uint8_t(std::min(255, to[i] + from[i]));
                    }
                }
            // (Only inside the pixels the glyphs' bounds reach: ink outside them is left out.)
            const int l = std::max(left, int(std::floor(double(boxLeft) / 256))),
                      t = std::max(top, int(std::floor(double(boxTop) / 256))),
                      r = std::min(right, int(std::ceil(double(boxRight) / 256))),
                      b = std::min(bottom, int(std::ceil(double(boxBottom) / 256)));
            if (r > l && b > t)
                writer.mask(&sum[size_t(t - top) * size_t(w) + size_t(l - left)], w, l, t, r - l, b - t);
        } else {
            for (size_t r = first; r < end; ++r)
                for (const Glyph& g : runs_[r].glyphs) {
                    const Velmor::Platform::GlyphMask& m = *g.mask;
                    if (m.width == 0) continue;
                    const int gl = int(std::floor(x + g.x + 0.5)) + m.left, gt = int(std::floor(y + g.y + 0.5)) + m.top;
                    writer.mask(m.alpha.data(), m.width, gl, gt, m.width, m.height);
                }
        }
        first = end;
    }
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
    shaped.runs_.back().continues = label != nullptr;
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
