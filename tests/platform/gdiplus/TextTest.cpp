// Text: fonts and their fallback, MeasureString's padding, alignment in a layout box,
// clipping, and the glyph check for the chart's Chinese strings.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "Canvas.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/TextEngine.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using Velmor::Platform::DrawingLog;
using Velmor::Platform::TextEngine;

namespace {

const REAL kPointPixels = 8.0f * 96.0f / 72.0f;

// The logical width Pango gives a single line, without any padding.
REAL bareWidth(const Font& font, const wchar_t* text) {
    REAL w = 0;
    font.layoutFor(TextEngine::toUtf8(text, -1), &w, nullptr);
    return w;
}

std::string resolvedFamily(const char* family, bool bold) {
    PangoFontDescription* d = TextEngine::describe(family, 10.0, bold, false);
    PangoFont* font = pango_context_load_font(TextEngine::context(), d);
    std::string name;
    if (font) {
        PangoFontDescription* got = pango_font_describe(font);
        name = pango_font_description_get_family(got);
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(d);
    return name;
}

}  // namespace

TEST(Text, TahomaResolvesToTheTahomaMetricFaces) {
    EXPECT_EQ("Tahoma", resolvedFamily("Tahoma", false));
    EXPECT_EQ("Tahoma", resolvedFamily("Tahoma", true));
}

TEST(Text, FontSizesAndUnits) {
    FontFamily tahoma(L"Tahoma");
    Font points(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font pixels(&tahoma, 12, FontStyleBold, UnitPixel);
    EXPECT_NEAR(kPointPixels, points.pixelSize(), 1e-4);
    EXPECT_EQ(12.0f, pixels.pixelSize());
    EXPECT_EQ(UnitPoint, points.GetUnit());
    EXPECT_EQ(FontStyleBold, pixels.GetStyle());
    // Line spacing of the chart font: a little above its em size, whole pixels.
    REAL h = points.GetHeight(static_cast<const Graphics*>(nullptr));
    EXPECT_GE(h, 11.0f);
    EXPECT_LE(h, 14.0f);
    EXPECT_GT(pixels.GetHeight(96.0f), h);

    Font bad(&tahoma, -3);
    EXPECT_EQ(InvalidParameter, bad.GetLastStatus());
    EXPECT_GT(bad.GetHeight(96.0f), 0) << "a bad size still yields a usable font";
}

TEST(Text, ChartStringsHaveEveryGlyphInTheChartFonts) {
    // Chinese texts the chart draws in Tahoma, the signs the lists use, and the window texts.
    const wchar_t* texts[] = {
        L"开高低收", L"涨幅", L"振幅", L"价格(", L"数量(", L"累积量(", L"最新成交价", L"指数",
        L"交割倒计时", L"预估交割价", L"合并深度", L"时间", L"成交价(", L"成交量(",
        L"月", L"日", L"年", L"张", L"天", L"时", L"分", L"秒", L"03月14日 09:30",
        L"฿ Ł ￥ ¥ $", L"Velmor客户端", L"正在加载本地数据……", L"下单成功",
    };
    FontFamily tahoma(L"Tahoma");
    Font regular(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font bold(&tahoma, 8, FontStyleBold, UnitPoint);
    Font skin(L"Microsoft YaHei", 12, FontStyleRegular, UnitPixel);  // not installed: falls back
    for (const wchar_t* t : texts) {
        SCOPED_TRACE(TextEngine::toUtf8(t, -1));
        EXPECT_EQ(0, regular.missingGlyphs(t, -1));
        EXPECT_EQ(0, bold.missingGlyphs(t, -1));
        EXPECT_EQ(0, skin.missingGlyphs(t, -1));
    }
    // The check is not vacuous: a private-use code point has no glyph anywhere.
    EXPECT_GT(regular.missingGlyphs(L"\xE000", -1), 0);
}

TEST(Text, MeasureStringAddsASixthOfAnEmAtEachEnd) {
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font px12(&tahoma, 12, FontStyleRegular, UnitPixel);
    Bitmap bm(10, 10);
    Graphics g(&bm);
    struct Case {
        const Font* font;
        const wchar_t* text;
    } cases[] = {{&font, L"123.45"}, {&font, L"开高低收"}, {&font, L"M"}, {&px12, L"12:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TextEngine::toUtf8(c.text, -1));
        RectF box;
        const Status measured = g.MeasureString(c.text, -1, c.font, PointF(5, 7), &box);
        EXPECT_EQ(Ok, measured);
        if (measured != Ok) continue;
        REAL pad = c.font->pixelSize() / 6;
        EXPECT_NEAR(bareWidth(*c.font, c.text) + 2 * pad, box.Width, 1e-3);
        EXPECT_EQ(c.font->GetHeight(&g), box.Height);
        EXPECT_EQ(5.0f, box.X);
        EXPECT_EQ(7.0f, box.Y);
    }
    // Length counts characters; the rest of the string is ignored.
    RectF part, whole;
    g.MeasureString(L"123.45", 3, &font, PointF(0, 0), &part);
    g.MeasureString(L"123", -1, &font, PointF(0, 0), &whole);
    EXPECT_EQ(whole.Width, part.Width);
    // Nothing to measure gives an empty box.
    RectF empty;
    EXPECT_EQ(Ok, g.MeasureString(L"", -1, &font, PointF(3, 4), &empty));
    EXPECT_EQ(0.0f, empty.Width);
    EXPECT_EQ(0.0f, empty.Height);
    EXPECT_EQ(InvalidParameter, g.MeasureString(nullptr, -1, &font, PointF(0, 0), &empty));
    EXPECT_EQ(InvalidParameter, g.MeasureString(L"x", -5, &font, PointF(0, 0), &empty));
}

TEST(Text, MeasureStringPlacesTheBoxByAlignment) {
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    Bitmap bm(10, 10);
    Graphics g(&bm);
    RectF natural;
    g.MeasureString(L"9876.5", -1, &font, PointF(0, 0), &natural);
    struct Case {
        StringAlignment h, v;
        REAL x, y;  // expected box origin in layout (100, 50, 80, 30)
    } cases[] = {
        {StringAlignmentNear, StringAlignmentNear, 100, 50},
        {StringAlignmentCenter, StringAlignmentCenter, 100 + (80 - natural.Width) / 2,
         50 + (30 - natural.Height) / 2},
        {StringAlignmentFar, StringAlignmentFar, 180 - natural.Width, 80 - natural.Height},
    };
    for (const Case& c : cases) {
        StringFormat format;
        format.SetAlignment(c.h);
        format.SetLineAlignment(c.v);
        RectF box;
        g.MeasureString(L"9876.5", -1, &font, RectF(100, 50, 80, 30), &format, &box);
        EXPECT_NEAR(c.x, box.X, 1e-3);
        EXPECT_NEAR(c.y, box.Y, 1e-3);
        EXPECT_EQ(natural.Width, box.Width);
    }
    // A point origin with far alignment ends the text at the point.
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    RectF box;
    g.MeasureString(L"9876.5", -1, &font, PointF(200, 0), &far, &box);
    EXPECT_NEAR(200.0f, box.X + box.Width, 1e-3);
}

TEST(Text, DrawStringStartsAtTheMeasuredPadding) {
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 12, FontStyleRegular, UnitPixel);  // padding 2 px
    Canvas canvas(80, 30);
    SolidBrush white{Color(kWhite)};
    // 'H' has a small left bearing: its stem starts right after the padding.
    canvas.g.DrawString(L"H", -1, &font, PointF(10, 5), &white);
    Box ink = canvas.inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 12);
    EXPECT_LE(ink.left, 14);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + int(font.GetHeight(96.0f)));
}

TEST(Text, DrawStringAlignsInItsBox) {
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleBold, UnitPoint);
    SolidBrush white{Color(kWhite)};
    const RectF box(20, 10, 100, 30);
    const REAL pad = font.pixelSize() / 6;
    for (StringAlignment a : {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar}) {
        SCOPED_TRACE(int(a));
        Canvas canvas(140, 50);
        StringFormat format;
        format.SetAlignment(a);
        format.SetLineAlignment(StringAlignmentCenter);
        canvas.g.DrawString(L"1234", -1, &font, box, &format, &white);
        Box ink = canvas.inkBox();
        EXPECT_FALSE(ink.empty());
        if (ink.empty()) continue;
        double inkCentre = (ink.left + ink.right + 1) / 2.0;
        if (a == StringAlignmentNear) {
            EXPECT_NEAR(box.X + pad, ink.left, 2.0);
        } else if (a == StringAlignmentCenter) {
            EXPECT_NEAR(box.X + box.Width / 2, inkCentre, 2.0);
        } else {
            EXPECT_NEAR(box.GetRight() - pad, ink.right + 1, 2.0);
        }
        double inkMiddle = (ink.top + ink.bottom + 1) / 2.0;
        EXPECT_NEAR(box.Y + box.Height / 2, inkMiddle, 3.0);
    }
}

TEST(Text, DrawStringClipsToItsLayoutBoxButNotToAPoint) {
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 12, FontStyleRegular, UnitPixel);
    SolidBrush white{Color(kWhite)};
    const wchar_t* text = L"最新成交价 12345.678";
    Canvas clipped(200, 30);
    clipped.g.DrawString(text, -1, &font, RectF(10, 5, 40, 10), nullptr, &white);
    Box ink = clipped.inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 49);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 14);

    Canvas free(200, 30);
    free.g.DrawString(text, -1, &font, PointF(10, 5), &white);
    EXPECT_GT(free.inkBox().right, 100);
    // One line whatever the text holds.
    Canvas oneLine(200, 60);
    oneLine.g.DrawString(L"line one\nline two", -1, &font, PointF(0, 0), &white);
    EXPECT_LT(oneLine.inkBox().bottom, int(font.GetHeight(96.0f)) + 1);
}

TEST(Text, BoldIsHeavierThanRegularAlsoForChinese) {
    FontFamily tahoma(L"Tahoma");
    Font regular(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font bold(&tahoma, 8, FontStyleBold, UnitPoint);
    SolidBrush white{Color(kWhite)};
    for (const wchar_t* text : {L"123.45", L"交割倒计时"}) {
        Canvas a(120, 20), b(120, 20);
        a.g.DrawString(text, -1, &regular, PointF(0, 0), &white);
        b.g.DrawString(text, -1, &bold, PointF(0, 0), &white);
        int inkA = a.countNonBackground(), inkB = b.countNonBackground();
        EXPECT_GT(inkA, 10);
        EXPECT_GT(inkB, inkA) << TextEngine::toUtf8(text, -1);
    }
}

TEST(Text, Utf8ConversionReplacesWhatIsNotUnicode) {
    EXPECT_EQ("\xE4\xBB\xB7 A", TextEngine::toUtf8(L"价 A", -1));
    const wchar_t bad[] = {0xD800, L'x', wchar_t(0x110000), 0};
    EXPECT_EQ("\xEF\xBF\xBDx\xEF\xBF\xBD", TextEngine::toUtf8(bad, -1));
    EXPECT_EQ(L"价x\uFFFD", TextEngine::fromUtf8("\xE4\xBB\xB7x\xE4\xBB"));
    EXPECT_EQ(L"\uFFFDA", TextEngine::fromUtf8("\xFF" "A"));
}

TEST(Text, OutsideTextIsDrawnWithoutHarm) {
    // Server and user texts reach DrawString as they are: embedded NULs, code units that are
    // not characters, very long lines, huge or tiny sizes.
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font huge(&tahoma, 1.0e7f, FontStyleRegular, UnitPoint);
    Font tiny(&tahoma, 1.0e-6f, FontStyleRegular, UnitPixel);
    SolidBrush white{Color(kWhite)};
    Canvas canvas(120, 20);
    const wchar_t withNul[] = {L'a', 0, L'b', wchar_t(0xD800), wchar_t(0x7FFFFFFF), L'c'};
    EXPECT_EQ(Ok, canvas.g.DrawString(withNul, 6, &font, RectF(0, 0, 120, 20), nullptr, &white));
    std::wstring longLine(20000, L'价');
    EXPECT_EQ(Ok, canvas.g.DrawString(longLine.c_str(), -1, &font, RectF(0, 0, 120, 20), nullptr,
                                      &white));
    EXPECT_EQ(Ok, canvas.g.DrawString(L"8", -1, &huge, PointF(0, 0), &white));
    EXPECT_EQ(Ok, canvas.g.DrawString(L"8", -1, &tiny, PointF(0, 0), &white));
    RectF box;
    EXPECT_EQ(Ok, canvas.g.MeasureString(withNul, 6, &font, PointF(0, 0), &box));
    EXPECT_GT(box.Width, 0);
}

TEST(Text, AFontShapesEachTextOnceAndMeasuresItAsAFreshFontWould) {
    // A font keeps the layouts of the texts it drew lately: a text drawn again is the same
    // layout, texts drawn in turn keep their own widths, and a full cache that starts over
    // still measures and draws correctly (what it dropped is shaped again).
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    const std::string texts[] = {"1", "30001.50", "开高低收", "0.125"};
    REAL fresh[4];
    for (int i = 0; i < 4; ++i) {
        Font once(&tahoma, 8, FontStyleRegular, UnitPoint);
        once.layoutFor(texts[i], &fresh[i], nullptr);
    }
    const Font::ShapedText* first = font.layoutFor(texts[1], nullptr, nullptr);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            REAL w = 0;
            font.layoutFor(texts[i], &w, nullptr);
            EXPECT_EQ(fresh[i], w) << texts[i];
        }
    }
    EXPECT_EQ(first, font.layoutFor(texts[1], nullptr, nullptr));
    for (size_t i = 0; i < Font::kLayoutCacheSize + 10; ++i) font.layoutFor(std::to_string(i) + ".5", nullptr, nullptr);
    SolidBrush white{Color(kWhite)};
    Canvas canvas(120, 20);
    for (int i = 0; i < 4; ++i) {
        REAL w = 0;
        font.layoutFor(texts[i], &w, nullptr);
        EXPECT_EQ(fresh[i], w) << texts[i];
        const std::wstring wide = i == 2 ? L"开高低收" : std::wstring(texts[i].begin(), texts[i].end());
        EXPECT_EQ(Ok, canvas.g.DrawString(wide.c_str(), -1, &font, PointF(0, 0), &white));
    }
}

namespace {

// Pango's own picture of a whole text, for the fast paths to be held against: the text laid
// out whole in a font's face and drawn by Cairo where DrawString puts a text whose layout box
// starts at (x, y) (nearest alignment), clipped to that box when asked.
class WholeText {
public:
    explicit WholeText(const Font& font)
        : desc_(TextEngine::describe("Tahoma", font.pixelSize(), (font.GetStyle() & FontStyleBold) != 0, false)),
          pad_(font.pixelSize() / 6) {
        PangoLayout* probe = TextEngine::newLayout(desc_);
        pango_layout_set_text(probe, "Ag", 2);
        baseline_ = double(pango_layout_get_baseline(probe)) / PANGO_SCALE;
        g_object_unref(probe);
    }
    ~WholeText() { pango_font_description_free(desc_); }
    WholeText(const WholeText&) = delete;
    WholeText& operator=(const WholeText&) = delete;

    // Draws the text; answers its logical width.
    REAL draw(Canvas& canvas, const std::string& utf8, const RectF& box, bool clip, uint32_t colour) const {
        PangoLayout* layout = TextEngine::newLayout(desc_);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double shift = std::round(baseline_ - double(pango_layout_get_baseline(layout)) / PANGO_SCALE);
        cairo_t* cr = cairo_create(canvas.bitmap.surface());
        if (clip) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
            cairo_clip(cr);
        }
        cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                              1);
        cairo_move_to(cr, std::floor(box.X + pad_ + 0.5f), std::floor(box.Y + 0.5f) + shift);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        g_object_unref(layout);
        cairo_surface_mark_dirty(canvas.bitmap.surface());
        return REAL(logical.width) / PANGO_SCALE;
    }

private:
    PangoFontDescription* desc_;
    REAL pad_;
    double baseline_ = 0;
};

int differingPixels(const Canvas& a, const Canvas& b) {
    int wrong = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) wrong += a.at(x, y) != b.at(x, y);
    return wrong;
}

}  // namespace

TEST(Text, NumbersShapedApartFromTheirLabelsDrawAsTheWholeTextLaidOut) {
    // A chart's changing numbers are not laid out with their labels: the label is laid out
    // (and kept) and the number put together from its characters' shapes after it. Every
    // pixel must be what a layout of the whole text draws, for labels in Latin letters and in
    // Chinese (a taller fallback face), signs, spaces inside the number and in front of it,
    // pairs that the face kerns (7 and the point), and in the bold and a larger font.
    const wchar_t* texts[] = {
        L"30012.34", L"-0.125", L"2026-01-04 12:15", L"0123456789", L"9876543210", L"11.11 %", L"+1,234.5/7",
        L"  1.5", L"  开: 30012.34", L"  涨幅: ", L"-12.07", L"  振幅: 0.25 %", L"  MA5: 30012.34",
        L"  DIF: -12.3456", L"MA(5,10,20,60)", L"VOLUME(5,10)", L"01月04日 12:15", L"AV7", L"To 1", L"Wa-7.0",
        L"fi 17", L"LT 1.1", L"价格(USD)", L"x:y 9", L"7.7", L"77.77", L"1,7-7", L"4.7 / 72.27%", L"  价格: 7.77",
        L"T 7.4", L"V -7,777.07",
    };
    FontFamily tahoma(L"Tahoma");
    struct Face {
        REAL size;
        INT style;
    } faces[] = {{8, FontStyleRegular}, {8, FontStyleBold}, {11, FontStyleRegular}};
    int runs = 0;
    for (const Face& f : faces) {
        Font font(&tahoma, f.size, f.style, UnitPoint);
        const WholeText reference(font);
        for (const wchar_t* text : texts) {
            const std::string utf8 = TextEngine::toUtf8(text, -1);
            SCOPED_TRACE(utf8 + " at " + std::to_string(f.size) + (f.style ? " bold" : ""));
            Canvas drawn(220, 24), whole(220, 24);
            SolidBrush white{Color(kWhite)};
            ASSERT_EQ(Ok, drawn.g.DrawString(text, -1, &font, PointF(3, 4), &white));
            runs += font.layoutFor(utf8, nullptr, nullptr)->hasGlyphRun();
            REAL width = 0;
            font.layoutFor(utf8, &width, nullptr);
            EXPECT_EQ(reference.draw(whole, utf8, RectF(3, 4, 0, 0), false, kWhite), width);
            EXPECT_EQ(0, differingPixels(drawn, whole)) << "drawn:\n" << drawn.ascii() << "whole:\n" << whole.ascii();
            EXPECT_GT(drawn.countNonBackground(), 0);
        }
    }
    // The comparison covers numbers shaped apart: most of these texts end in one.
    EXPECT_GT(runs, 40);
}

TEST(Text, TextPutStraightIntoThePictureDrawsWhatCairoDraws) {
    // Opaque texts go into the picture through their glyphs' masks instead of through Cairo.
    // Over a picture of many colours, in colours of their own, in layout boxes that cut the
    // text on every side at edges on, just before and just after half a pixel, every pixel
    // must be what Cairo draws for the same text in the same clip.
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    const WholeText reference(font);
    const wchar_t* texts[] = {L"  开: 30012.34", L"-0.125", L"MA(5,10,20,60)", L"01月04日 12:15"};
    const uint32_t colours[] = {0xFFFFFFFF, 0xFFDA1B26, 0xFF1BD357, 0xFF0A0A0A, 0xFFF600FF};
    const RectF boxes[] = {{3.0f, 2.0f, 90.0f, 18.0f},   {5.5f, 2.0f, 20.5f, 18.0f},   {5.49f, 5.5f, 30.51f, 8.0f},
                           {5.51f, 4.49f, 24.49f, 9.51f}, {11.25f, 6.5f, 40.5f, 7.49f}};
    for (const wchar_t* text : texts)
        for (uint32_t colour : colours)
            for (const RectF& box : boxes) {
                const std::string utf8 = TextEngine::toUtf8(text, -1);
                SCOPED_TRACE(utf8 + " colour " + std::to_string(colour) + " box " + std::to_string(box.X) + "," +
                             std::to_string(box.Y) + " " + std::to_string(box.Width) + "x" + std::to_string(box.Height));
                Canvas drawn(160, 24), cairo(160, 24);
                // Stripes of colours, some half transparent.
                for (Canvas* c : {&drawn, &cairo})
                    for (int x = 0; x < 160; x += 7) {
                        SolidBrush stripe{Color((x % 3 ? 0xFF000000 : 0x80000000) | ((x * 2654435761u) & 0xFFFFFF))};
                        c->g.FillRectangle(&stripe, x, 0, 7, 24);
                    }
                SolidBrush brush{Color(colour)};
                ASSERT_EQ(Ok, drawn.g.DrawString(text, -1, &font, box, nullptr, &brush));
                reference.draw(cairo, utf8, box, true, colour);
                EXPECT_EQ(0, differingPixels(drawn, cairo));
            }
}
