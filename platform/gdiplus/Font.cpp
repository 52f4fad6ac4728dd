#include "platform/gdiplus/Font.h"

#include <pango/pangocairo.h>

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
    pango_font_description_free(desc_);
}

void Font::dropLayouts() const {
    for (auto& entry : layouts_) g_object_unref(entry.second.layout);
    layouts_.clear();
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family) return InvalidParameter;
    *family = FontFamily(family_.c_str());
    return Ok;
}

PangoLayout* Font::layoutFor(const std::string& utf8, REAL* width, REAL* height,
                             REAL* baselineShift) const {
    measureLine();
    // Callers measure a text and then draw it, and draw the same texts on every paint: each
    // is shaped once. A full cache starts over (the texts of a screen fit in it many times).
    auto found = layouts_.find(utf8);
    if (found == layouts_.end()) {
        if (layouts_.size() >= kLayoutCacheSize) dropLayouts();
        ShapedText shaped;
        shaped.layout = TextEngine::newLayout(desc_);
        pango_layout_set_text(shaped.layout, utf8.data(), int(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(shaped.layout, nullptr, &logical);
        shaped.width = REAL(logical.width) / PANGO_SCALE;
        shaped.shift = std::round(baseline_ - REAL(pango_layout_get_baseline(shaped.layout)) / PANGO_SCALE);
        found = layouts_.emplace(utf8, shaped).first;
    }
    const ShapedText& shaped = found->second;
    if (width) *width = shaped.width;
    if (height) *height = lineHeight_;
    if (baselineShift) *baselineShift = shaped.shift;
    return shaped.layout;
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
    return pango_layout_get_unknown_glyphs_count(layoutFor(TextEngine::toUtf8(text, length), nullptr, nullptr));
}

}  // namespace Gdiplus
