/*
 * Paints colour fills, frames, lines, pictures and text onto a device context, using Cairo for
 * shapes and pictures. The drawing methods take their cairo_t from CRenderEngine::Context, which
 * keeps one context until the device context, its surface or its clip changes, or ReleaseContext
 * drops it. Text is drawn from ready glyph masks when it is opaque and plain, and otherwise
 * through cached Pango layouts that also serve measuring and hit testing. Picture text is parsed
 * once into a cached spec, then resolved to an image through the paint manager. The caches are
 * plain statics without locks, so calls must stay on one thread.
 */
#include "platform/dui/RenderEngine.h"

#include "platform/dui/ImageDecoder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SkinArchive.h"
#include "platform/dui/UIAttribute.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/PixelWriter.h"
#include "platform/gdiplus/TextEngine.h"
#include "platform/gdiplus/gdi.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

using Velmor::Platform::TextEngine;
using namespace Velmor::Dui;

namespace {

// The context of the paint in progress (one window paints at a time on the UI thread).
struct CachedContext {
    HDC hdc = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    unsigned clipSerial = 0;  // of the context's clip it was made under
};
CachedContext& cached() {
    static CachedContext c;
    return c;
}

// Shaped single lines, keyed by font, width limit and text: a repaint of unchanged controls
// reuses them instead of shaping again.
struct LayoutCache {
    // Holds one reference on each layout; layoutFor hands out the bare pointer, so callers borrow
    // it.
    std::unordered_map<std::string, PangoLayout*> map;
    ~LayoutCache() { clear(); }
    // A layout on which someone else took a reference outlives this, which DrawHtmlText relies on.
    void clear() {
        for (auto& e : map) g_object_unref(e.second);
        map.clear();
    }
};
LayoutCache& layoutCache() {
    static LayoutCache c;
    return c;
}
// On reaching this many entries the cache is emptied as a whole; no order of use is tracked.
const size_t kLayoutCacheLimit = 4096;

// Parsed picture texts, keyed by the whole text. Only texts that parsed without error are entered.
std::unordered_map<std::wstring, TImageSpec>& specCache() {
    static std::unordered_map<std::wstring, TImageSpec> c;
    return c;
}

// Source of the number each TFontInfo takes when built. Layout keys use it rather than the font's
// address, so a new font at a freed font's address cannot pick up the old one's layouts.
std::atomic<uint64_t> g_fontSerial{1};

// Takes 0xAARRGGBB: 0xFF336699 becomes red 0.2, green 0.4, blue 0.6 and alpha 1.
void setColor(cairo_t* cr, DWORD argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}


TFontInfo* defaultFont() {
    static TFontInfo font(L"Tahoma", 12, false, false, false);
    return &font;
}

// Falls back to the default font for a null manager or an unknown id, so callers need no null
// check.
TFontInfo* fontOf(CPaintManagerUI* pm, int id) {
    TFontInfo* f = pm ? pm->GetFontInfo(id) : nullptr;
    return f ? f : defaultFont();
}

// Finds or builds the one-line layout of a text; a width of 0 or less means no shortening. The
// result is borrowed and may die in the next call, as that can empty the cache, so take a
// reference to keep it longer.
PangoLayout* layoutFor(TFontInfo* font, const std::wstring& text, int ellipsizeWidth) {
    std::string utf8 = toUtf8(text);
    // The two numbers cannot contain the separator, so different inputs cannot run together into
    // one key. Font serial 3, no limit and the text OK give 3, -1 and OK with \x01 between them.
    std::string key = std::to_string(font->serial) + '\x01' + std::to_string(ellipsizeWidth) + '\x01' + utf8;
    LayoutCache& cache = layoutCache();
    auto it = cache.map.find(key);
    if (it != cache.map.end()) return it->second;
    // Must come before the new layout is stored, or it would be freed before the caller gets it.
    if (cache.map.size() >= kLayoutCacheLimit) cache.clear();
    PangoLayout* layout = TextEngine::newLayout(font->desc);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (font->attrs) pango_layout_set_attributes(layout, font->attrs);
    if (ellipsizeWidth > 0) {
        // Pango counts in 1024ths of a pixel, so a limit of 80 pixels is set as 81920.
        pango_layout_set_width(layout, ellipsizeWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    cache.map.emplace(std::move(key), layout);
    return layout;
}

// Whether Pango lays a text out as the glyph cache of a font does: one line, left to right
// (no controls or line breaks, which the single-paragraph layout draws as marks, no
// right-to-left script or direction mark, which a layout of a given width places from its
// right edge, and nothing beyond the basic plane).
bool plainLine(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) {
        const uint32_t c = uint32_t(*p);
        // A tab (0x09) or a Hebrew letter (0x05D0) sends the line to Pango; an accented Latin
        // letter such as 0xE9 passes.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c >= 0x10000 || (c >= 0x0590 && c < 0x0900) || c == 0x200E ||
            c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xD800 && c < 0xE000) ||
            (c >= 0xFB1D && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00))
            return false;
    }
    return true;
}

uint64_t g_linesFromGlyphs = 0;

// The glyphs of a plain line in a font, shaped once and kept by the font (valid until its
// next use), when their masks may draw it exactly as its Pango layout would: every glyph has
// a plain mask, and the line is not shortened to ellipsizeWidth (above 0). *width is the
// width the layout measures.
const Gdiplus::Font::ShapedText* shapedLine(TFontInfo* font, const wchar_t* text, int ellipsizeWidth, int* width) {
    // Attributes exist only on underlined fonts, and the glyph masks carry no underline, so such
    // text is left to Pango.
    if (font->attrs || !plainLine(text)) return nullptr;
    // Built on first use, so a font that is only measured never pays for it.
    if (!font->glyphs)
        font->glyphs = std::make_unique<Gdiplus::Font>(
            font->sFontName.c_str(), Gdiplus::REAL(font->iSize),
            (font->bBold ? Gdiplus::FontStyleBold : 0) | (font->bItalic ? Gdiplus::FontStyleItalic : 0),
            Gdiplus::UnitPixel);
    Gdiplus::REAL w = 0;
    const Gdiplus::Font::ShapedText* shaped = font->glyphs->layoutFor(toUtf8(text), &w, nullptr);
    if (!shaped->hasMasks() || shaped->unknownGlyphs() > 0) return nullptr;
    // A line exactly as wide as the limit still fits. At a limit of 80, a width of 80.2 is refused
    // so that Pango can put in the ellipsis.
    if (ellipsizeWidth > 0 && w > Gdiplus::REAL(ellipsizeWidth)) return nullptr;
    // (As Pango's pixel extents round a logical width: up.)
    *width = int(std::ceil(w));
    return shaped;
}

// Puts a shaped line with its left edge at x and its baseline at `baseline` straight into the
// context's picture, clipped to box and to the context's clip; false, with nothing drawn,
// when the context draws otherwise than into plain pixels (then Cairo draws the line).
bool drawShaped(cairo_t* cr, const Gdiplus::Font::ShapedText& shaped, int x, int baseline, const RECT& box,
                DWORD color) {
    // This is the surface of the innermost pushed group if there is one, otherwise the context's
    // own target.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Only with no offset, scale or shift are the caller's coordinates also pixel positions in the
    // image.
    if (ox != 0 || oy != 0 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
    // The pixels Cairo would draw into: the clip's rectangles within the box.
    cairo_save(cr);
    // The clip is narrowed only to read it back; the save and restore around it leave the
    // context's own clip as it was.
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
    // The list carries an error status when the clip cannot be expressed as rectangles. An empty
    // clip succeeds with no rectangles: nothing is drawn, yet the line counts as done.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    // All rectangles are checked for whole-pixel edges before the first pixel is written;
    // otherwise a refusal halfway would leave part of the line drawn and Cairo would draw over it.
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height);
    }
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        // The whole line is drawn once per clip rectangle, each time with a writer bounded to that
        // rectangle.
        Velmor::Platform::PixelWriter writer(target, int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height),
                                             color);
        // The line is placed by its top here, so its own baseline height is taken off to bring it
        // onto the requested baseline.
        shaped.drawInto(writer, x, baseline - shaped.baseline());
    }
    cairo_rectangle_list_destroy(clip);
    if (whole) ++g_linesFromGlyphs;
    return whole;
}

int layoutWidth(PangoLayout* layout) {
    PangoRectangle logical;
    // The logical rectangle, not the inked one, so spaces at the end count towards the width.
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical.width;
}

// Draws a layout with its baseline at y (whatever fallback face its glyphs come from).
void showLayout(cairo_t* cr, PangoLayout* layout, double x, double baseline) {
    // Cairo places a layout by its top left corner, so the layout's own baseline distance, in
    // Pango units, is turned into pixels and subtracted.
    double shift = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_move_to(cr, x, baseline - shift);
    pango_cairo_show_layout(cr, layout);
}

// Top of the line box for a vertical alignment in rc.
int lineTop(const RECT& rc, int lineHeight, UINT style) {
    // DT_VCENTER wins over DT_BOTTOM. A 16 pixel line in a box from 10 to 40 starts at 10 + (30 -
    // 16) / 2 = 17; a line taller than its box starts above it and relies on the clip.
    if (style & DT_VCENTER) return rc.top + (rc.bottom - rc.top - lineHeight) / 2;
    if (style & DT_BOTTOM) return rc.bottom - lineHeight;
    return rc.top;
}

int lineLeft(const RECT& rc, int width, UINT style) {
    // Text of 130 pixels centred in a box of 100 starts 15 pixels left of it, so the clip cuts
    // both ends.
    if (style & DT_CENTER) return rc.left + (rc.right - rc.left - width) / 2;
    if (style & DT_RIGHT) return rc.right - width;
    return rc.left;
}

// A stretch of markup text with one font and colour. The font is borrowed; a layout, once set,
// carries a reference that DrawHtmlText gives back.
struct Run {
    std::wstring text;
    TFontInfo* font;
    DWORD color;
    PangoLayout* layout = nullptr;  // null for a run drawn from its glyphs
    int width = 0;
};

// Answers -1 for anything else, including the terminating zero, which is what ends the digit loop
// in parseTag.
int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Recognises one markup tag at p; answers its length (0 when p is not a tag we know).
size_t parseTag(const wchar_t* p, int* fontOut, DWORD* colorOut, int* kind) {
    // kind: 1 font open, 2 font close, 3 colour open, 4 colour close.
    if (p[0] != L'{') return 0;
    // The tests run left to right and stop at the first mismatch, so the terminating zero keeps
    // them from reading past the end of a short text.
    if (p[1] == L'/' && (p[2] == L'f' || p[2] == L'c') && p[3] == L'}') {
        *kind = p[2] == L'f' ? 2 : 4;
        return 4;
    }
    if (p[1] == L'f' && p[2] == L' ') {
        // "{f 12}" gives font 12 and length 6. At most four digits are taken; a fifth stands where
        // the brace is expected, so the whole is not a tag.
        size_t i = 3;
        int n = 0, digits = 0;
        while (p[i] >= L'0' && p[i] <= L'9' && digits < 4) n = n * 10 + (p[i++] - L'0'), ++digits;
        if (digits == 0 || p[i] != L'}') return 0;
        *fontOut = n;
        *kind = 1;
        return i + 1;
    }
    if (p[1] == L'c' && p[2] == L' ') {
        // The # is optional but exactly six digits are required. "{c #FF8000}" gives 0xFFFF8000
        // and length 11; the alpha is always full.
        size_t i = 3;
        if (p[i] == L'#') ++i;
        DWORD v = 0;
        int digits = 0;
        while (digits < 6 && hexDigit(p[i]) >= 0) v = (v << 4) | DWORD(hexDigit(p[i++])), ++digits;
        if (digits != 6 || p[i] != L'}') return 0;
        *colorOut = 0xFF000000u | v;
        *kind = 3;
        return i + 1;
    }
    return 0;
}

std::vector<Run> splitMarkup(CPaintManagerUI* pm, const std::wstring& text, int iFont, DWORD color) {
    std::vector<Run> runs;
    // The first entry of each stack is the caller's font or colour and is never popped, so back()
    // is valid throughout. Fonts and colours nest independently of each other.
    std::vector<TFontInfo*> fonts{fontOf(pm, iFont)};
    std::vector<DWORD> colors{color};
    std::wstring current;
    auto flush = [&] {
        // Tags with no text between them leave no empty run.
        if (!current.empty()) runs.push_back(Run{current, fonts.back(), colors.back()});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        int font = 0, kind = 0;
        DWORD c = 0;
        size_t len = parseTag(text.c_str() + i, &font, &c, &kind);
        if (len == 0) {
            // A brace that starts no known tag is kept as ordinary text.
            current.push_back(text[i++]);
            continue;
        }
        // Must come before the stacks change, because the text gathered so far belongs to the
        // style in force before this tag.
        flush();
        if (kind == 1) fonts.push_back(fontOf(pm, font));
        // A closing tag without an opening one is swallowed and has no effect.
        if (kind == 2 && fonts.size() > 1) fonts.pop_back();
        if (kind == 3) colors.push_back(c);
        if (kind == 4 && colors.size() > 1) colors.pop_back();
        i += len;
    }
    flush();
    return runs;
}

// Stretches the src part of the picture over dst and shows only what lies in clip. The scale comes
// from the full dst, so a partial repaint lines up with what is already on screen.
void drawPart(cairo_t* cr, cairo_surface_t* image, const RECT& src, const RECT& dst, const RECT& clip) {
    int sw = src.right - src.left, sh = src.bottom - src.top;
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    // Also drops the empty or inverted slices DrawImage can produce, and keeps the scale below
    // from dividing by zero.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    RECT visible;
    if (!IntersectRect(&visible, &dst, &clip)) return;
    // A surface of just this part keeps the smoothing filter from mixing in neighbouring pixels of
    // the picture.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(image, src.left, src.top, sw, sh);
    cairo_save(cr);
    cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
    cairo_clip(cr);
    // Shift first, then scale: the origin lands on dst's corner and one unit then equals one
    // source pixel.
    cairo_translate(cr, dst.left, dst.top);
    cairo_scale(cr, double(dw) / sw, double(dh) / sh);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Repeats the edge pixels outwards; without it a stretched part would fade to transparent
    // along its borders.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // At its natural size the part is copied pixel for pixel; smoothing is used only when the size
    // changes.
    cairo_pattern_set_filter(pattern, (dw == sw && dh == sh) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

}  // namespace

TFontInfo::TFontInfo(LPCTSTR name, int size, bool bold, bool underline, bool italic)
    : sFontName(name ? name : L""), iSize(size), bBold(bold), bUnderline(underline), bItalic(italic) {
    // Must precede describe, which uses the size.
    if (iSize <= 0) iSize = 12;
    desc = TextEngine::describe(toUtf8(sFontName), iSize, bBold, bItalic);
    if (bUnderline) {
        attrs = pango_attr_list_new();
        // The list takes over the attribute, so only the list is released later.
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    // Line metrics of the named face, so a line's height and baseline do not move with the
    // fallback faces its glyphs come from.
    PangoFontMetrics* metrics = pango_context_get_metrics(TextEngine::context(), desc, nullptr);
    // Ascent and descent are rounded up separately: 10.3 and 2.6 give 11 and 3, so a line height
    // of 14.
    ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
    lineHeight = ascent + PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    serial = g_fontSerial++;
}

TFontInfo::~TFontInfo() {
    // Cached layouts hold their own reference on the list, so they survive the font.
    if (attrs) pango_attr_list_unref(attrs);
    if (desc) pango_font_description_free(desc);
}

bool CRenderEngine::LoadFile(LPCTSTR pStrFile, std::vector<BYTE>& data) {
    std::string why;
    if (!pStrFile || !SkinArchive::load(pStrFile, &data, &why)) {
        debugLog(why.empty() ? "no file name" : why);
        // Leaves no partial bytes for a caller to mistake for a file.
        data.clear();
        return false;
    }
    return true;
}

// Loads by file name only; numeric resource ids are refused. The caller owns the result and gives
// it back through FreeImage, which also releases the surface.
TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCTSTR, DWORD) {
    if (!bitmap.m_lpstr || IS_INTRESOURCE(bitmap.m_lpstr)) return nullptr;
    std::vector<BYTE> bytes;
    if (!LoadFile(bitmap.m_lpstr, bytes)) return nullptr;
    cairo_surface_t* s = ImageDecoder::decode(bytes.data(), bytes.size());
    if (!s) {
        debugLog("not a picture: " + toUtf8(bitmap.m_lpstr));
        return nullptr;
    }
    auto* info = new TImageInfo;
    info->surface = s;
    info->nX = cairo_image_surface_get_width(s);
    info->nY = cairo_image_surface_get_height(s);
    return info;
}

void CRenderEngine::FreeImage(TImageInfo* bitmap) {
    if (!bitmap) return;
    if (bitmap->surface) cairo_surface_destroy(bitmap->surface);
    delete bitmap;
}

bool CRenderEngine::ParseImageString(LPCTSTR pStrImage, TImageSpec* spec, std::string* why) {
    *spec = TImageSpec();
    if (!pStrImage || !*pStrImage) return true;
    std::wstring text(pStrImage);
    // Without an equals sign the whole text is the file name, as in bg.png; with one it must be a
    // list such as file='bg.png' corner='4,4,4,4'.
    if (text.find(L'=') == std::wstring::npos) {
        spec->file = text;
        return true;
    }
    bool ok = true;
    bool parsed = parseAttributeList(pStrImage, [&](const std::wstring& name, const std::wstring& value) {
        // After the first bad key the rest are ignored, so the reason given is the first one.
        if (!ok) return;
        if (name == L"file") {
            spec->file = value;
        } else if (name == L"source") {
            ok = parseRect(value.c_str(), &spec->source);
            spec->hasSource = true;
            if (!ok) *why = "source='l,t,r,b' expected";
        } else if (name == L"dest") {
            ok = parseRect(value.c_str(), &spec->dest);
            spec->hasDest = true;
            if (!ok) *why = "dest='l,t,r,b' expected";
        } else if (name == L"corner") {
            ok = parseRect(value.c_str(), &spec->corner);
            spec->hasCorner = true;
            if (!ok) *why = "corner='l,t,r,b' expected";
        } else {
            ok = false;
            *why = "unknown image key '" + toUtf8(name) + "'";
        }
    });
    if (!parsed) {
        *why = "malformed image text";
        return false;
    }
    // Checked only while no error is set, so it does not replace a more exact reason.
    if (ok && spec->file.empty()) {
        *why = "image text without file=''";
        return false;
    }
    return ok;
}

// Answers the context for a device context, or null when it has no surface to draw on. The pointer
// is borrowed: a later call that finds another device context, surface or clip destroys it and
// starts afresh, losing any clip or state set on it.
cairo_t* CRenderEngine::Context(HDC hDC) {
    CachedContext& c = cached();
    Velmor::Platform::DrawingLog* log = nullptr;
    Velmor::Platform::DCClip clip;
    cairo_surface_t* surface = Velmor::Platform::dcTarget(hDC, &log, &clip);
    if (!surface) return nullptr;
    if (c.cr && c.hdc == hDC && c.surface == surface && c.clipSerial == clip.serial) return c.cr;
    if (c.cr) cairo_destroy(c.cr);
    c.hdc = hDC;
    c.surface = surface;
    c.clipSerial = clip.serial;
    c.cr = cairo_create(surface);
    // Keeps the edges of fills and lines hard, with no half-covered pixels.
    cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_NONE);
    // A window's paint draws only inside its update area.
    Velmor::Platform::applyDCClip(c.cr, clip);
    return c.cr;
}

// A null hDC releases whatever context is held; another device context's is left alone.
void CRenderEngine::ReleaseContext(HDC hDC) {
    CachedContext& c = cached();
    if (!c.cr || (hDC && c.hdc != hDC)) return;
    cairo_destroy(c.cr);
    // Finishes pending drawing, so that code reading the pixels directly sees it.
    cairo_surface_flush(c.surface);
    c = CachedContext();
}

void CRenderEngine::ClearTextCache() { layoutCache().clear(); }

uint64_t CRenderEngine::LinesDrawnFromGlyphs() { return g_linesFromGlyphs; }

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if ((color >> 24) == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    cairo_t* cr = Context(hDC);
    if (!cr) return;
    setColor(cr, color);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(cr);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    if (nSize <= 0 || (dwPenColor >> 24) == 0) return;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    // The frame lies inside rc and is at most half its size, rounded up. With nSize 10, a 6 by 20
    // box gets n = min(10, 3, 10) = 3 and is filled.
    int n = std::min({nSize, (w + 1) / 2, (h + 1) / 2});
    DrawColor(hDC, RECT{rc.left, rc.top, rc.right, rc.top + n}, dwPenColor);
    DrawColor(hDC, RECT{rc.left, rc.bottom - n, rc.right, rc.bottom}, dwPenColor);
    // The side bars run between the top and bottom ones, so a translucent colour is not blended
    // twice where they meet.
    DrawColor(hDC, RECT{rc.left, rc.top + n, rc.left + n, rc.bottom - n}, dwPenColor);
    DrawColor(hDC, RECT{rc.right - n, rc.top + n, rc.right, rc.bottom - n}, dwPenColor);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    cairo_t* cr = Context(hDC);
    if (!cr || nSize <= 0) return;
    setColor(cr, dwPenColor);
    cairo_set_line_width(cr, nSize);
    // An odd width is centred on the middle of a pixel: a horizontal line of width 1 at y 10
    // covers 10 to 11 instead of straddling two rows.
    double off = (nSize % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, rc.left + off, rc.top + off);
    cairo_line_to(cr, rc.right + off, rc.bottom + off);
    cairo_stroke(cr);
}

void CRenderEngine::DrawImage(HDC hDC, const TImageInfo* image, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners) {
    if (!image || !image->surface) return;
    cairo_t* cr = Context(hDC);
    if (!cr) return;
    const RECT& s = rcBmpPart;
    const RECT& c = rcCorners;
    if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
        drawPart(cr, image->surface, s, rc, rcPaint);
        return;
    }
    // Nine slices: corners keep their size, edges stretch one way, the middle both.
    LONG sx[4] = {s.left, s.left + c.left, s.right - c.right, s.right};
    LONG sy[4] = {s.top, s.top + c.top, s.bottom - c.bottom, s.bottom};
    // With corners of 10, a source 30 wide and a target 100 wide, the columns split at 0, 10, 20,
    // 30 and 0, 10, 90, 100, so only the middle stretches, from 10 to 80. In a target 15 wide the
    // middle comes out as -5 and drawPart skips it.
    LONG dx[4] = {rc.left, rc.left + c.left, rc.right - c.right, rc.right};
    LONG dy[4] = {rc.top, rc.top + c.top, rc.bottom - c.bottom, rc.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawPart(cr, image->surface, RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]},
                     RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]}, rcPaint);
}

// Answers whether the text was understood and its picture found, not whether pixels changed: an
// item outside the paint area still gives true.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify) {
    if (!pManager || !pStrImage || !*pStrImage) return false;
    auto& cache = specCache();
    auto it = cache.find(pStrImage);
    if (it == cache.end()) {
        TImageSpec spec;
        std::string why;
        if (!ParseImageString(pStrImage, &spec, &why)) {
            debugLog("image text '" + toUtf8(pStrImage) + "': " + why);
            return false;
        }
        // Emptied before the insertion, so the iterator taken from it stays valid.
        if (cache.size() > 4096) cache.clear();
        it = cache.emplace(pStrImage, spec).first;
    }
    // A copy, so that pStrModify changes this call only and not the cached spec.
    TImageSpec spec = it->second;
    if (pStrModify && *pStrModify) {
        TImageSpec mod;
        std::string why;
        // The modifier may lack a file, which the parser demands, so a dummy one is put in front.
        // Only source, dest and corner are taken from the result.
        std::wstring withFile = std::wstring(L"file='x' ") + pStrModify;
        if (!ParseImageString(withFile.c_str(), &mod, &why)) return false;
        if (mod.hasSource) spec.source = mod.source, spec.hasSource = true;
        if (mod.hasDest) spec.dest = mod.dest, spec.hasDest = true;
        if (mod.hasCorner) spec.corner = mod.corner, spec.hasCorner = true;
    }
    const TImageInfo* image = pManager->GetImageEx(spec.file.c_str());
    if (!image) return false;
    RECT dest = rcItem;
    if (spec.hasDest) {
        // dest is relative to the item: for an item at left 100, 5 to 25 becomes 105 to 125.
        // Trimming to the item's right and bottom edges makes the target smaller, so the picture
        // is squeezed rather than cut.
        dest = RECT{rcItem.left + spec.dest.left, rcItem.top + spec.dest.top, rcItem.left + spec.dest.right,
                    rcItem.top + spec.dest.bottom};
        dest.right = std::min(dest.right, rcItem.right);
        dest.bottom = std::min(dest.bottom, rcItem.bottom);
    }
    RECT source{0, 0, image->nX, image->nY};
    if (spec.hasSource) {
        source = spec.source;
        // Keeps the part within the picture; if nothing is left, drawPart draws nothing.
        source.left = std::max<LONG>(0, source.left);
        source.top = std::max<LONG>(0, source.top);
        source.right = std::min(source.right, image->nX);
        source.bottom = std::min(source.bottom, image->nY);
    }
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &rcItem)) return true;
    DrawImage(hDC, image, dest, clip, source, spec.corner);
    return true;
}

// With DT_CALCRECT nothing is drawn and rc is resized to the text, keeping its left and top;
// otherwise rc is left unchanged.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!pstrText) return;
    TFontInfo* font = fontOf(pManager, iFont);
    int width = rc.right - rc.left;
    // Measuring never shortens, so it reports the full width whatever the size of rc.
    bool ellipsize = (uStyle & DT_END_ELLIPSIS) && !(uStyle & DT_CALCRECT) && width > 0;
    // An opaque plain line (a cell's price, on every push) is drawn from its glyphs' masks:
    // no layout, and no Cairo text machinery.
    if (!(uStyle & DT_CALCRECT) && *pstrText && (dwTextColor >> 24) == 0xFF) {
        cairo_t* cr = Context(hDC);
        if (!cr) return;
        int textWidth = 0;
        // The glyphs are used at once because they are valid only until the font's next use. If
        // either step refuses, control falls through to the Pango path below.
        if (const Gdiplus::Font::ShapedText* shaped = shapedLine(font, pstrText, ellipsize ? width : -1, &textWidth)) {
            int top = lineTop(rc, font->lineHeight, uStyle);
            if (drawShaped(cr, *shaped, lineLeft(rc, textWidth, uStyle), top + font->ascent, rc, dwTextColor)) return;
        }
    }
    PangoLayout* layout = layoutFor(font, pstrText, ellipsize ? width : -1);
    int textWidth = layoutWidth(layout);
    if (uStyle & DT_CALCRECT) {
        rc.right = rc.left + textWidth;
        rc.bottom = rc.top + font->lineHeight;
        return;
    }
    // Comes after measuring, so empty or fully transparent text can still be measured.
    if (!*pstrText || (dwTextColor >> 24) == 0) return;
    cairo_t* cr = Context(hDC);
    if (!cr) return;
    // The context is shared with later calls, so the clip set here must be undone.
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_clip(cr);
    setColor(cr, dwTextColor);
    int x = lineLeft(rc, textWidth, uStyle);
    int top = lineTop(rc, font->lineHeight, uStyle);
    // The baseline comes from the named font's ascent, as on the glyph path, so both put the text
    // at the same height.
    showLayout(cr, layout, x, top + font->ascent);
    cairo_restore(cr);
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                                 DWORD dwTextColor, int iFont, UINT uStyle) {
    if (!pstrText) return;
    std::vector<Run> runs = splitMarkup(pManager, pstrText, iFont, dwTextColor);
    // The runs' layouts stay alive while the line draws (a layout made for one run may
    // empty the cache).
    struct Held {
        std::vector<Run>& runs;
        ~Held() {
            for (Run& r : runs)
                if (r.layout) g_object_unref(r.layout);
        }
    } held{runs};
    int total = 0, ascent = 0, descent = 0;
    const bool measureOnly = (uStyle & DT_CALCRECT) != 0;
    for (Run& r : runs) {
        // A run that can be drawn from glyphs keeps only its width, since shaping the next run in
        // the same font may invalidate the glyphs. Measuring always goes through layouts.
        if (measureOnly || (r.color >> 24) != 0xFF || !shapedLine(r.font, r.text.c_str(), -1, &r.width)) {
            r.layout = static_cast<PangoLayout*>(g_object_ref(layoutFor(r.font, r.text, -1)));
            r.width = layoutWidth(r.layout);
        }
        total += r.width;
    }
    for (Run& r : runs) {
        // The runs share one baseline. Ascent 11 in height 14 beside ascent 18 in height 23 gives
        // 18 above and max(3, 5) = 5 below, so a line of 23.
        ascent = std::max(ascent, r.font->ascent);
        descent = std::max(descent, r.font->lineHeight - r.font->ascent);
    }
    // Text without runs still gets the height of a line in the base font.
    if (runs.empty()) {
        TFontInfo* f = fontOf(pManager, iFont);
        ascent = f->ascent;
        descent = f->lineHeight - f->ascent;
    }
    if (uStyle & DT_CALCRECT) {
        rc.right = rc.left + total;
        rc.bottom = rc.top + ascent + descent;
        return;
    }
    cairo_t* cr = Context(hDC);
    if (!cr || runs.empty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_clip(cr);
    int x = lineLeft(rc, total, uStyle);
    int baseline = lineTop(rc, ascent + descent, uStyle) + ascent;
    for (const Run& r : runs) {
        int width = 0;
        // Fetches the glyphs again right before drawing, for the reason given where the widths are
        // taken.
        const Gdiplus::Font::ShapedText* shaped = r.layout ? nullptr : shapedLine(r.font, r.text.c_str(), -1, &width);
        // A fully transparent run is not drawn but still takes up its width. If the glyphs cannot
        // be drawn here, a layout is made on the spot.
        if ((r.color >> 24) != 0 && !(shaped && drawShaped(cr, *shaped, x, baseline, rc, r.color))) {
            setColor(cr, r.color);
            showLayout(cr, r.layout ? r.layout : layoutFor(r.font, r.text, -1), x, baseline);
        }
        x += r.width;
        if (x >= rc.right) break;
    }
    cairo_restore(cr);
}

// Null counts as empty text: the width is then that of an empty layout, and the height is still a
// full line.
SIZE CRenderEngine::GetTextSize(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont) {
    TFontInfo* font = fontOf(pManager, iFont);
    PangoLayout* layout = layoutFor(font, pstrText ? pstrText : L"", -1);
    return SIZE{layoutWidth(layout), font->lineHeight};
}

// Turns a pixel distance from the text's left edge into a caret position between 0 and the text's
// length.
int CRenderEngine::HitTestText(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, int x) {
    std::wstring text(pstrText ? pstrText : L"");
    if (text.empty() || x <= 0) return 0;
    TFontInfo* font = fontOf(pManager, iFont);
    PangoLayout* layout = layoutFor(font, text, -1);
    int index = 0, trailing = 0;
    // Gives the byte index of the character under x; trailing is above 0 when x falls in its right
    // half, which puts the caret after it. In "añb" the b starts at byte 3, as ñ takes two bytes,
    // and becomes character 2.
    pango_layout_xy_to_index(layout, x * PANGO_SCALE, 0, &index, &trailing);
    std::string utf8 = toUtf8(text);
    // Byte index to character index.
    int chars = static_cast<int>(g_utf8_pointer_to_offset(utf8.c_str(), utf8.c_str() + std::min<size_t>(index, utf8.size())));
    chars += trailing;
    return std::min<int>(chars, static_cast<int>(text.size()));
}

// The reverse of HitTestText: the caret's distance is the width of the text before it, measured on
// its own. An index past the end gives the full width.
int CRenderEngine::TextOffset(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, int index) {
    std::wstring text(pstrText ? pstrText : L"");
    if (index <= 0 || text.empty()) return 0;
    if (index >= static_cast<int>(text.size())) return GetTextSize(pManager, text.c_str(), iFont).cx;
    return GetTextSize(pManager, text.substr(0, static_cast<size_t>(index)).c_str(), iFont).cx;
}

CRenderClip::~CRenderClip() {
    // Undoes the save made in GenerateClip. The object must therefore be gone before the context
    // is released or replaced, and nested clips must end in reverse order.
    if (m_cr) cairo_restore(m_cr);
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
    cairo_t* cr = CRenderEngine::Context(hDC);
    if (!cr) return;
    cairo_save(cr);
    // An inverted rc becomes an empty clip that hides everything; Cairo would otherwise take a
    // negative size as a real area on the other side.
    cairo_rectangle(cr, rc.left, rc.top, std::max<LONG>(0, rc.right - rc.left), std::max<LONG>(0, rc.bottom - rc.top));
    cairo_clip(cr);
    // Set only once the save is made, so without a context there is nothing to restore.
    clip.m_cr = cr;
}
