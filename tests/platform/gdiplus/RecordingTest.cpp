// The recording back end: what a plotter drew, in order, with its arguments, while the
// picture is still drawn.

#include <gtest/gtest.h>

#include "Canvas.h"
#include "platform/gdiplus/DrawingLog.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using Velmor::Platform::DrawingLog;
using Velmor::Platform::DrawOp;

// A DrawingLog attached to one graphics, to a device context or globally receives an entry for
// each recorded call, while the drawing itself goes on. The tests compare entries in order, as
// text or as fields, and read pixels to see that the picture was made. A log sees only calls made
// while it is attached, so the point at which it is set or removed decides what it holds.
TEST(Recording, LogsEachCallInOrderWithItsArguments) {
    Canvas canvas(60, 40);
    DrawingLog log;
    // Attached after the canvas is built, so the canvas's own Clear is not in the expected text.
    canvas.g.setDrawingLog(&log);

    Pen grid{Color(0xFF333333)};
    const REAL dash[] = {1, 3};
    grid.SetDashPattern(dash, 2);
    SolidBrush up{Color(0xFF1BD357)};
    // The clip is repeated on the entries that follow until ResetClip, and is gone from the
    // ellipse and the string.
    canvas.g.SetClip(Rect(0, 0, 50, 30));
    canvas.g.DrawLine(&grid, 0, 10, 49, 10);
    canvas.g.FillRectangle(&up, 5, 12, 3, 8);
    GraphicsPath path(FillModeWinding);
    // The tag reaches x = 57, past the clip's edge at 50. The log keeps the points as given, not
    // as clipped.
    const Point tag[] = {{40, 20}, {45, 29}, {57, 29}, {57, 10}, {45, 10}};
    path.AddLines(tag, 5);
    path.CloseFigure();
    canvas.g.FillPath(&up, &path);
    canvas.g.ResetClip();
    // Smoothing makes no entry of its own; it shows as "aa" on the ellipse drawn under it.
    canvas.g.SetSmoothingMode(SmoothingModeHighQuality);
    Pen handle{Color(0xFFFFFF00), 2.0f};
    canvas.g.DrawEllipse(&handle, 10.0f, 10.0f, 6.0f, 6.0f);
    canvas.g.SetSmoothingMode(SmoothingModeDefault);

    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleBold, UnitPoint);
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    SolidBrush text{Color(0xFFCCCCCC)};
    canvas.g.DrawString(L"开 123.5", -1, &font, RectF(0, 25, 58, 14), &far, &text);

    const std::string expected =
        "SetClip(0,0,50,30)\n"
        "DrawLine(0,10,49,10) pen=FF333333 w=1 dash=1,3 clip=0,0,50,30\n"
        "FillRectangle(5,12,3,8) color=FF1BD357 clip=0,0,50,30\n"
        "FillPath() color=FF1BD357 winding path=[L 40,20 45,29 57,29 57,10 45,10 Z] "
        "clip=0,0,50,30\n"
        "ResetClip()\n"
        "DrawEllipse(10,10,6,6) pen=FFFFFF00 w=2 aa\n"
        "DrawString() color=FFCCCCCC text=\"开 123.5\" font=Tahoma/8pt/bold align=2,0 "
        "box=0,25,58,14\n";
    EXPECT_EQ(expected, log.text());

    // Structured access for assertions that do not care about the text form.
    ASSERT_EQ(7u, log.ops.size());
    const DrawOp& line = log.ops[1];
    // Set because the call used the integer overload; the global log test shows the opposite for
    // float arguments.
    EXPECT_TRUE(line.integer);
    EXPECT_EQ(std::vector<float>({1, 3}), line.dash);
    EXPECT_EQ(SmoothingModeNone, line.smoothing);
    const DrawOp& str = log.ops[6];
    EXPECT_EQ(L"开 123.5", str.text);
    EXPECT_EQ(0, str.missingGlyphs);
    EXPECT_EQ(1u, log.named("FillRectangle").size());

    // The picture was drawn all the same.
    EXPECT_EQ(0xFF1BD357u, canvas.at(6, 13));
    // The 1,3 dash starts at x = 0, so x = 4 is lit and x = 5 falls in a gap.
    EXPECT_EQ(0xFF333333u, canvas.at(4, 10));
    EXPECT_EQ(kBlack, canvas.at(5, 10));
}

TEST(Recording, SwitchedOnPerContextEvenAfterTheGraphicsWasMade) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(dc, bm);
    Graphics g(dc);
    SolidBrush brush{Color(kRed)};
    DrawingLog dcLog, own;

    // Each fill has its own pixel, so the coordinates in a log tell which of the four calls
    // reached it.
    g.FillRectangle(&brush, 0, 0, 1, 1);  // not recorded
    Velmor::Platform::setDCDrawingLog(dc, &dcLog);
    EXPECT_EQ(&dcLog, Velmor::Platform::dcDrawingLog(dc));
    g.FillRectangle(&brush, 1, 1, 1, 1);
    // While it is set, the context's log gets nothing, which is why dcLog ends with one entry.
    g.setDrawingLog(&own);  // the graphics' own log wins
    g.FillRectangle(&brush, 2, 2, 1, 1);
    g.setDrawingLog(nullptr);
    Velmor::Platform::setDCDrawingLog(dc, nullptr);
    g.FillRectangle(&brush, 3, 3, 1, 1);

    ASSERT_EQ(1u, dcLog.ops.size());
    EXPECT_EQ("FillRectangle(1,1,1,1) color=FFFF0000", dcLog.ops[0].str());
    ASSERT_EQ(1u, own.ops.size());
    EXPECT_EQ("FillRectangle(2,2,1,1) color=FFFF0000", own.ops[0].str());
    EXPECT_EQ(kRed, pixelOf(Velmor::Platform::surfaceOfDC(dc), 3, 3));

    // GDI's rule is that a bitmap must not be deleted while selected into a context, so the old
    // one goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

TEST(Recording, TheGlobalLogCatchesEveryGraphics) {
    DrawingLog global;
    DrawingLog::setGlobal(&global);
    {
        // Canvas a is built before b, so entries 0 and 1 are their Clears, and the two drawing
        // calls follow as 2 and 3.
        Canvas a(4, 4), b(4, 4);  // their Clear calls are recorded too
        Pen pen{Color(kWhite)};
        a.g.DrawLine(&pen, 0.5f, 0.0f, 3.0f, 3.0f);
        const PointF pts[] = {{0, 0}, {3, 0}, {3, 3}};
        b.g.DrawLines(&pen, pts, 3);
    }
    // Detached while the log still exists; otherwise graphics in later tests would write to a
    // destroyed object.
    DrawingLog::setGlobal(nullptr);
    ASSERT_EQ(4u, global.ops.size());
    EXPECT_EQ("Clear() color=FF000000", global.ops[0].str());
    EXPECT_EQ("DrawLine(0.5,0,3,3) pen=FFFFFFFF w=1", global.ops[2].str());
    EXPECT_FALSE(global.ops[2].integer);
    EXPECT_EQ("DrawLines(0,0,3,0,3,3) pen=FFFFFFFF w=1", global.ops[3].str());
}
