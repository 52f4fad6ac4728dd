// Lines of text of the window library against Pango's own drawing of them. The plain lines
// that change on every push (a price in a cell) are drawn from the glyph masks their font
// keeps; every pixel must be what a Pango layout of the line draws in the same place and clip,
// whatever the face, alignment, box, clip and colour, and what the masks cannot draw exactly
// (a shortened line, an underline, a colour that is not opaque) still draws as Pango does.

#include "platform/dui/UIlib.h"
#include "platform/gdiplus/TextEngine.h"
#include "platform/gdiplus/gdi.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Velmor::Platform::TextEngine;

namespace {

// A picture on a context, over stripes of colours (some half transparent).
struct LinePicture {
    static constexpr int kWidth = 170, kHeight = 34;
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    HDC dc = nullptr;
    LinePicture() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t rgb = (uint32_t(x / 7) * 2654435761u) & 0x7F7F7F;
                px[size_t(y) * kWidth + x] = (x / 7) % 3 ? (0xFF000000 | rgb) : (0x80000000 | (rgb >> 1 & 0x7F7F7F));
            }
        dc = Velmor::Platform::createPixelDC(px.data(), kWidth, kHeight, kWidth * 4);
    }
    ~LinePicture() { DeleteDC(dc); }
    LinePicture(const LinePicture&) = delete;
    LinePicture& operator=(const LinePicture&) = delete;
    int differingPixels(const LinePicture& o) const {
        int n = 0;
        for (size_t i = 0; i < px.size(); ++i) n += px[i] != o.px[i];
        return n;
    }
};

// One run of text as Pango lays it out and Cairo draws it: its left edge at x, its baseline
// at `baseline`, inside the clip and the box; shortened with an ellipsis to a width above 0.
// Answers the run's width.
int pangoRun(LinePicture& p, const TFontInfo* font, const std::wstring& text, int x, int baseline, const RECT& box,
             const RECT& clip, DWORD colour, int ellipsizeWidth, bool draw = true) {
    const std::string utf8 = TextEngine::toUtf8(text.c_str(), -1);
    PangoLayout* layout = TextEngine::newLayout(font->desc);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (font->attrs) pango_layout_set_attributes(layout, font->attrs);
    if (ellipsizeWidth > 0) {
        pango_layout_set_width(layout, ellipsizeWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (draw) {
        cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(p.px.data()),
                                                                 CAIRO_FORMAT_ARGB32, LinePicture::kWidth,
                                                                 LinePicture::kHeight, LinePicture::kWidth * 4);
        cairo_t* cr = cairo_create(s);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (const RECT& r : {clip, box}) {
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_clip(cr);
        }
        cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                              (colour & 0xFF) / 255.0, ((colour >> 24) & 0xFF) / 255.0);
        cairo_move_to(cr, x, baseline - pango_layout_get_baseline(layout) / double(PANGO_SCALE));
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    g_object_unref(layout);
    return logical.width;
}

// A line as the window library places it: by its width and the font's line in the box.
void pangoLine(LinePicture& p, const TFontInfo* font, const std::wstring& text, const RECT& box, const RECT& clip,
               DWORD colour, UINT style) {
    const int width = box.right - box.left;
    const int ellipsize = (style & DT_END_ELLIPSIS) && width > 0 ? width : -1;
    const int textWidth = pangoRun(p, font, text, 0, 0, box, clip, colour, ellipsize, false);
    int x = box.left, top = box.top;
    if (style & DT_CENTER) x = box.left + (width - textWidth) / 2;
    if (style & DT_RIGHT) x = box.right - textWidth;
    if (style & DT_VCENTER) top = box.top + (box.bottom - box.top - font->lineHeight) / 2;
    if (style & DT_BOTTOM) top = box.bottom - font->lineHeight;
    pangoRun(p, font, text, x, top + font->ascent, box, clip, colour, ellipsize);
}

// Draws through the render engine, inside an outer clip as a list's cell is.
void engineLine(LinePicture& p, CPaintManagerUI* pm, int font, const std::wstring& text, RECT box, const RECT& clip,
                DWORD colour, UINT style, bool html = false) {
    {
        CRenderClip outer;
        CRenderClip::GenerateClip(p.dc, clip, outer);
        if (html)
            CRenderEngine::DrawHtmlText(p.dc, pm, box, text.c_str(), colour, font, style);
        else
            CRenderEngine::DrawText(p.dc, pm, box, text.c_str(), colour, font, style);
    }
    CRenderEngine::ReleaseContext(p.dc);
}

struct Fonts {
    CPaintManagerUI pm;
    Fonts() {
        pm.AddFont(0, L"Tahoma", 12, false, false, false);
        pm.AddFont(1, L"Tahoma", 12, true, false, false);
        pm.AddFont(2, L"WenQuanYi Micro Hei", 12, false, false, false);
        pm.AddFont(3, L"WenQuanYi Micro Hei", 13, false, false, false);
        pm.AddFont(4, L"WenQuanYi Micro Hei", 15, true, false, false);
        pm.AddFont(5, L"Tahoma", 11, false, true, false);  // underlined: Pango draws it
    }
};

const wchar_t* const kTexts[] = {
    L"30012.34",      L"-0.125",          L"BTC/CNY",     L"比特币",          L"  涨幅: 1.25 %",
    L"12,345.6789",   L"LTC 0.5",         L"成交量 100012.1234", L"AV7 Wa-7.0 fi", L"≈ ¥3,000.00 +2.5%",
    L"卖出 7.77",     L"To 1.1/77.27%",
};

}  // namespace

TEST(TextLine, LinesDrawnFromGlyphMasksAreWhatPangoDraws) {
    Fonts fonts;
    const UINT styles[] = {DT_LEFT | DT_VCENTER | DT_SINGLELINE, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                           DT_RIGHT | DT_VCENTER | DT_SINGLELINE, DT_LEFT | DT_TOP,
                           DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS,
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS};
    // A box the line fits in, one that cuts it at the sides (and shortens it where asked), and
    // one that cuts its top and bottom; each inside a clip that fits or cuts it elsewhere.
    struct Case {
        RECT box, clip;
    } cases[] = {
        {{4, 2, 166, 32}, {0, 0, LinePicture::kWidth, LinePicture::kHeight}},
        {{30, 5, 75, 29}, {0, 0, LinePicture::kWidth, LinePicture::kHeight}},
        {{10, 12, 160, 22}, {0, 0, LinePicture::kWidth, LinePicture::kHeight}},
        {{4, 2, 166, 32}, {23, 14, 61, 30}},
        {{30, 5, 75, 29}, {41, 0, 170, 17}},
    };
    const DWORD colours[] = {0xFFFFFFFF, 0xFFDA1B26, 0xFF1BD357, 0xFF0A0A0A, 0x80F0C020};
    const uint64_t fromGlyphsBefore = CRenderEngine::LinesDrawnFromGlyphs();
    int drawn = 0, n = 0;
    for (int font = 0; font < 6; ++font)
        for (const wchar_t* text : kTexts)
            for (UINT style : styles)
                for (const Case& c : cases) {
                    const DWORD colour = colours[n++ % 5];
                    SCOPED_TRACE(TextEngine::toUtf8(text, -1) + " font " + std::to_string(font) + " style " +
                                 std::to_string(style) + " box " + std::to_string(c.box.left) + "," +
                                 std::to_string(c.box.top) + " clip " + std::to_string(c.clip.left) + "," +
                                 std::to_string(c.clip.top) + " colour " + std::to_string(colour));
                    LinePicture engine, pango;
                    engineLine(engine, &fonts.pm, font, text, c.box, c.clip, colour, style);
                    pangoLine(pango, fonts.pm.GetFontInfo(font), text, c.box, c.clip, colour, style);
                    ASSERT_EQ(0, engine.differingPixels(pango));
                    drawn += engine.differingPixels(LinePicture()) > 0;
                }
    // Nearly every line shows, and the comparison covers the masks: nearly all opaque lines
    // in faces without underline (two thirds of the lines) come from them.
    EXPECT_GT(drawn, n * 3 / 4);
    EXPECT_GT(CRenderEngine::LinesDrawnFromGlyphs() - fromGlyphsBefore, uint64_t(n * 3 / 5));
}

TEST(TextLine, MarkedUpRunsDrawnFromGlyphMasksAreWhatPangoDraws) {
    // Each run of a marked-up line is laid out apart, one after the other on the line's
    // baseline: from the masks, every pixel is still Pango's.
    Fonts fonts;
    const RECT box{6, 3, 164, 31}, clip{0, 0, LinePicture::kWidth, LinePicture::kHeight};
    const uint64_t fromGlyphsBefore = CRenderEngine::LinesDrawnFromGlyphs();
    struct Run {
        const wchar_t* text;
        int font;
        DWORD colour;
    };
    const std::vector<std::pair<std::wstring, std::vector<Run>>> lines = {
        {L"30012.34", {{L"30012.34", 2, 0xFFE0E0E0}}},
        {L"{c #FF3030}+1.25 %{/c}", {{L"+1.25 %", 2, 0xFFFF3030}}},
        {L"成交 {c #30FF30}3000.50{/c} BTC", {{L"成交 ", 2, 0xFFE0E0E0}, {L"3000.50", 2, 0xFF30FF30}, {L" BTC", 2, 0xFFE0E0E0}}},
        {L"{f 1}BTC{/f} 3000.{c 808080}50{/c}", {{L"BTC", 1, 0xFFE0E0E0}, {L" 3000.", 2, 0xFFE0E0E0}, {L"50", 2, 0xFF808080}}},
    };
    for (UINT style : {UINT(DT_LEFT | DT_VCENTER), UINT(DT_CENTER | DT_VCENTER), UINT(DT_RIGHT | DT_BOTTOM)})
        for (const auto& line : lines) {
            SCOPED_TRACE(TextEngine::toUtf8(line.first.c_str(), -1) + " style " + std::to_string(style));
            LinePicture engine, pango;
            engineLine(engine, &fonts.pm, 2, line.first, box, clip, 0xFFE0E0E0, style, true);
            int total = 0, ascent = 0, descent = 0;
            for (const Run& r : line.second) {
                const TFontInfo* f = fonts.pm.GetFontInfo(r.font);
                total += pangoRun(pango, f, r.text, 0, 0, box, clip, r.colour, -1, false);
                ascent = std::max(ascent, f->ascent);
                descent = std::max(descent, f->lineHeight - f->ascent);
            }
            int x = box.left, top = box.top;
            if (style & DT_CENTER) x = box.left + (box.right - box.left - total) / 2;
            if (style & DT_RIGHT) x = box.right - total;
            if (style & DT_VCENTER) top = box.top + (box.bottom - box.top - ascent - descent) / 2;
            if (style & DT_BOTTOM) top = box.bottom - ascent - descent;
            for (const Run& r : line.second)
                x += pangoRun(pango, fonts.pm.GetFontInfo(r.font), r.text, x, top + ascent, box, clip, r.colour, -1);
            EXPECT_EQ(0, engine.differingPixels(pango));
        }
    EXPECT_GE(CRenderEngine::LinesDrawnFromGlyphs() - fromGlyphsBefore, uint64_t(3 * 6));
}
