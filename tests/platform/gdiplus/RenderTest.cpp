// A rendered picture of text, lines and shapes, as the chart draws them: every glyph found,
// the same bytes on every render, and readable back as the same pixels.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/PngCodec.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using Velmor::Platform::DrawingLog;
using Velmor::Platform::DrawOp;
using Velmor::Platform::PngCodec;

namespace {

// A small chart-like scene: background, dashed grid, candles, an indicator line, a price
// tag polygon, a smoothed handle, legends and axis labels in Tahoma with Chinese text.
void drawScene(Graphics& g, int w, int h) {
    // Both modes are set outright, so the scene does not depend on the state in which the graphics
    // arrives.
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetPixelOffsetMode(PixelOffsetModeNone);
    SolidBrush background{Color(0xFF0A0A0A)};
    g.FillRectangle(&background, 0, 0, w, h);

    Pen grid{Color(0xFF333333)};
    const REAL dash[] = {1, 3};
    grid.SetDashPattern(dash, 2);
    GraphicsPath lines(FillModeWinding);
    // At height 180 this gives five lines, y = 30 to 150.
    for (int y = 30; y < h - 20; y += 30) {
        // Each line is its own figure; otherwise the end of one would be joined to the start of
        // the next.
        lines.StartFigure();
        lines.AddLine(0, y, w - 64, y);
    }
    g.DrawPath(&grid, &lines);

    SolidBrush up{Color(0xFF1BD357)}, down{Color(0xFFDA1B26)};
    Pen upPen{Color(0xFF1BD357)}, downPen{Color(0xFFDA1B26)};
    for (int i = 0; i < 20; ++i) {
        // Positions come from fixed arithmetic, so each render gets the same scene. For i = 1: x =
        // 22, top = 40 + 37 = 77, bottom = 77 + 10 + 13 = 100.
        int x = 10 + i * 12, top = 40 + (i * 37) % 60, bottom = top + 10 + (i * 13) % 30;
        bool rising = i % 3 != 0;
        // The wick runs down x + 2, the middle column of the 5-pixel body, and sticks out 6 pixels
        // above and below it.
        g.DrawLine(rising ? &upPen : &downPen, x + 2, top - 6, x + 2, bottom + 6);
        g.FillRectangle(rising ? &up : &down, x, top, 5, bottom - top);
    }
    Pen ma{Color(0xFFF9EE30)};
    std::vector<Point> pts;
    // The x values, 12 + 12 * i, fall on the candles' wicks.
    for (int i = 0; i < 20; ++i) pts.push_back(Point(12 + i * 12, 70 + (i * 7) % 25));
    g.DrawLines(&ma, pts.data(), int(pts.size()));

    SolidBrush tagFill{Color(0xFF444444)};
    Pen tagPen{Color(0xFFF9EE30)};
    const int l = w - 62, r = w - 2, y = 80;
    const Point tag[] = {{l, y}, {l + 5, y + 9}, {r - 3, y + 9}, {r - 3, y - 10}, {l + 5, y - 10}};
    g.FillPolygon(&tagFill, tag, 5);
    // Drawn after the fill, so the outline stays on top of it.
    g.DrawPolygon(&tagPen, tag, 5);

    g.SetSmoothingMode(SmoothingModeHighQuality);
    SolidBrush handle{Color(0xFF000000)};
    Pen handlePen{Color(0xFFFFFF00)};
    g.FillEllipse(&handle, 100, 100, 8, 8);
    g.DrawEllipse(&handlePen, 100, 100, 8, 8);
    g.SetSmoothingMode(SmoothingModeDefault);

    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    Font bold(&tahoma, 8, FontStyleBold, UnitPoint);
    SolidBrush text{Color(0xFFCCCCCC)}, yellow{Color(0xFFF9EE30)};
    StringFormat nearCentre;
    nearCentre.SetAlignment(StringAlignmentNear);
    nearCentre.SetLineAlignment(StringAlignmentCenter);
    g.DrawString(L"开 8123.50 高 8200.00 低 8001.25 收 8150.75 涨幅 +1.23% 振幅 2.45%", -1, &font,
                 RectF(0, 2, REAL(w), 16), &nearCentre, &text);
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    for (int i = 0; i < 4; ++i) {
        wchar_t label[32];
        std::swprintf(label, 32, L"%d.00", 8300 - i * 100);
        // Far alignment with a point origin makes the label end at w - 4, whatever its width.
        g.DrawString(label, -1, &font, PointF(REAL(w - 4), REAL(24 + i * 30)), &far, &text);
    }
    g.DrawString(L"8150.75", -1, &bold, RectF(REAL(l + 5), REAL(y - 9), 54, 18), &nearCentre,
                 &yellow);
    StringFormat centre;
    centre.SetAlignment(StringAlignmentCenter);
    centre.SetLineAlignment(StringAlignmentCenter);
    g.DrawString(L"03月14日 09:30", -1, &font, RectF(60, REAL(h - 18), 110, 18), &centre, &text);
    g.DrawString(L"交割倒计时 2天3时", -1, &bold, PointF(4, REAL(h - 36)), &yellow);
}

// Draws the scene on a fresh bitmap and returns it as PNG bytes. A null log means that this
// graphics records nothing. A failed encode is reported here but does not stop the caller, which
// has to check the bytes itself.
std::vector<uint8_t> render(int w, int h, DrawingLog* log) {
    Bitmap bitmap(w, h);
    Graphics g(&bitmap);
    g.setDrawingLog(log);
    drawScene(g, w, h);
    std::vector<uint8_t> png;
    EXPECT_TRUE(PngCodec::encode(bitmap.surface(), &png));
    return png;
}

}  // namespace

TEST(Render, SceneWithChineseTextRendersCompletelyAndTheSameEveryTime) {
    DrawingLog log;
    std::vector<uint8_t> first = render(320, 180, &log);
    // Rendered without a log on purpose: equal bytes then also show that recording does not change
    // the picture.
    std::vector<uint8_t> second = render(320, 180, nullptr);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "renders are byte-identical";

    std::vector<DrawOp> strings;
    for (const auto& op : log.ops)
        if (op.op == "DrawString") strings.push_back(op);
    // One legend, four price labels, the tag's price, the time label and the countdown make 8.
    ASSERT_EQ(8u, strings.size());
    for (const auto& op : strings) EXPECT_EQ(0, op.missingGlyphs) << op.str();

    // Kept beside the test's home for a look by eye.
    const char* home = std::getenv("VELMOR_HOME");
    std::string dir = std::string(home ? home : "/tmp");
    std::filesystem::create_directories(dir);
    // Drawn again because render() hands back only encoded bytes, while save() is given a bitmap.
    Bitmap bitmap(320, 180);
    Graphics g(&bitmap);
    drawScene(g, 320, 180);
    ASSERT_TRUE(PngCodec::save(bitmap, dir + "/scene.png"));

    // Read back: the PNG holds the picture (samples of the candles, grid, text and tag).
    cairo_surface_t* back = PngCodec::decode(first.data(), first.size());
    // The reads below need a surface. It belongs to this test and is released at the end.
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0xFF0A0A0Au, pixelOf(back, 300, 170));
    // The grid's 1,3 dash starts at x = 0: that pixel is lit and x = 1 is a gap.
    EXPECT_EQ(0xFF333333u, pixelOf(back, 0, 30));
    EXPECT_EQ(0xFF0A0A0Au, pixelOf(back, 1, 30)) << "dash gap";
    // Candle 1 covers columns 22 to 26 and rows 77 to 99. Column 23 avoids the wick at 24, so this
    // is the body's own fill.
    EXPECT_EQ(0xFF1BD357u, pixelOf(back, 23, 85)) << "a rising candle";
    EXPECT_EQ(0xFFDA1B26u, pixelOf(back, 11, 45)) << "a falling candle";
    EXPECT_EQ(0xFF444444u, pixelOf(back, 300, 80)) << "inside the price tag";
    int textInk = 0;
    // Rows 2 to 17 are the legend's layout box. The highest wick starts at row 34 and the first
    // price label at 24, so whatever ink is found here is the legend's.
    for (int yy = 2; yy < 18; ++yy)
        for (int xx = 0; xx < 320; ++xx) textInk += pixelOf(back, xx, yy) != 0xFF0A0A0Au;
    EXPECT_GT(textInk, 300) << "the legend line was drawn";
    cairo_surface_destroy(back);
}
