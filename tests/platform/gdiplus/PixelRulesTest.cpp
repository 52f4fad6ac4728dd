// Integer geometry with smoothing off must land on whole pixels: these are the rules the
// chart's grid, candles, borders and separators are drawn by.

#include <gtest/gtest.h>

#include <cmath>

#include "Canvas.h"

using namespace Gdiplus;
using namespace GdiplusTest;

namespace {

// These tests draw whole-number geometry on small canvases and read the result back as exact pixel
// counts, ink boxes and single colours. A count of one colour is paired with the count of
// non-background pixels where a stray blended shade would matter. State set on a graphics, such as
// its clip or smoothing mode, lasts from one call to the next, so tests that draw several times
// clear the canvas or count what has added up. Two tests need no canvas: one looks at a path's
// stored points, the other at graphics that have nothing to draw on.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    // Both ends count, so (2,3) to (9,3) is 9 - 2 + 1 = 8 pixels, and the diagonal from (1,1) to
    // (6,6) is 6.
    int pixels;  // lit pixels expected
    // Right and bottom are inclusive: a line in row 3 has top and bottom both 3.
    Box box;
};

}  // namespace

TEST(PixelRules, OnePixelLinesAreOnePixelWideAndLightBothEnds) {
    // The reversed cases expect the same box and count as their forward twins, so direction must
    // not shift a line. The last case spans all 12 columns along the top edge, where an offset of
    // one would lose pixels.
    const LineCase cases[] = {
        {"horizontal", 2, 3, 9, 3, 8, {2, 3, 9, 3}},
        {"horizontal reversed", 9, 3, 2, 3, 8, {2, 3, 9, 3}},
        {"vertical", 4, 1, 4, 7, 7, {4, 1, 4, 7}},
        {"vertical reversed", 4, 7, 4, 1, 7, {4, 1, 4, 7}},
        {"diagonal", 1, 1, 6, 6, 6, {1, 1, 6, 6}},
        {"single point", 5, 5, 5, 5, 1, {5, 5, 5, 5}},
        {"at the origin edge", 0, 0, 11, 0, 12, {0, 0, 11, 0}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(12, 9);
        Pen pen(Color(kRed), 1.0f);
        const Status drawn = canvas.g.DrawLine(&pen, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Ok, drawn);
        // A failed draw would make each pixel check below fail as well. Skipping to the next case
        // keeps one clear failure and still runs the rest, which an ASSERT would not.
        if (drawn != Ok) continue;
        EXPECT_EQ(c.pixels, canvas.count(kRed)) << canvas.ascii();
        // The count above sees pure red only. The same number here means that no pixel took a
        // blended shade.
        EXPECT_EQ(c.pixels, canvas.countNonBackground()) << "no blurred neighbours" << canvas.ascii();
        Box b = canvas.inkBox();
        EXPECT_EQ(c.box.left, b.left);
        EXPECT_EQ(c.box.top, b.top);
        EXPECT_EQ(c.box.right, b.right);
        EXPECT_EQ(c.box.bottom, b.bottom);
        // The ends are read in the case's own order, so reversed lines have their start checked as
        // well as their finish.
        EXPECT_EQ(kRed, canvas.at(c.x1, c.y1));
        EXPECT_EQ(kRed, canvas.at(c.x2, c.y2));
    }
}

TEST(PixelRules, DiagonalLineHasOnePixelPerColumn) {
    Canvas canvas(16, 8);
    Pen pen{Color(kWhite)};
    // The line falls 7 rows over 14 columns, so x is the leading axis and each of the 15 columns
    // gets one pixel. Which row wins at a half step is left open.
    canvas.g.DrawLine(&pen, 0, 0, 14, 7);
    for (int x = 0; x <= 14; ++x) {
        int lit = 0;
        for (int y = 0; y < 8; ++y) lit += canvas.at(x, y) == kWhite;
        EXPECT_EQ(1, lit) << "column " << x << canvas.ascii();
    }
}

TEST(PixelRules, FillRectangleFillsExactlyWidthByHeight) {
    struct Case {
        // The cases include a single pixel, the whole 12 by 10 canvas and a bar one pixel wide.
        int x, y, w, h;
    } cases[] = {{2, 3, 5, 4}, {0, 0, 1, 1}, {0, 0, 12, 10}, {7, 1, 1, 8}};
    for (const Case& c : cases) {
        Canvas canvas(12, 10);
        SolidBrush brush{Color(kGreen)};
        canvas.g.FillRectangle(&brush, c.x, c.y, c.w, c.h);
        // The far edges are excluded: x = 2 with w = 5 fills columns 2 to 6, and 5 * 4 gives 20
        // pixels.
        EXPECT_EQ(c.w * c.h, canvas.count(kGreen)) << canvas.ascii();
        Box b = canvas.inkBox();
        EXPECT_EQ(c.x, b.left);
        EXPECT_EQ(c.y, b.top);
        EXPECT_EQ(c.w, b.width());
        EXPECT_EQ(c.h, b.height());
    }
    // The RectF overload with whole numbers lands the same way.
    Canvas canvas(12, 10);
    SolidBrush brush{Color(kGreen)};
    canvas.g.FillRectangle(&brush, RectF(2, 3, 5, 4));
    EXPECT_EQ(20, canvas.count(kGreen));
}

TEST(PixelRules, EmptyAndNegativeRectanglesFillNothing) {
    Canvas canvas(10, 10);
    SolidBrush brush{Color(kGreen)};
    // Empty sizes are a success that draws nothing, not an error. The three calls share one
    // canvas, so the single check at the end covers them all.
    EXPECT_EQ(Ok, canvas.g.FillRectangle(&brush, 2, 2, 0, 5));
    EXPECT_EQ(Ok, canvas.g.FillRectangle(&brush, 2, 2, 5, 0));
    // A negative size is not turned round: doing so would fill the 3 by 3 square from (2,2) to
    // (4,4).
    EXPECT_EQ(Ok, canvas.g.FillRectangle(&brush, 5, 5, -3, -3));
    EXPECT_EQ(0, canvas.countNonBackground()) << canvas.ascii();
}

TEST(PixelRules, DrawRectangleWithOnePixelPenOutlinesWidthPlusOne) {
    Canvas canvas(12, 10);
    Pen pen(Color(kWhite), 1.0f);
    // The right and bottom edges lie on x + w = 7 and y + h = 7, so the outline spans columns 2 to
    // 7 and rows 3 to 7, one more each way than a fill of the same size.
    canvas.g.DrawRectangle(&pen, 2, 3, 5, 4);
    Box b = canvas.inkBox();
    EXPECT_EQ(2, b.left);
    EXPECT_EQ(3, b.top);
    EXPECT_EQ(6, b.width()) << canvas.ascii();
    EXPECT_EQ(5, b.height());
    // An outline only: 2 * 6 + 2 * 3 pixels, the inside untouched.
    EXPECT_EQ(18, canvas.count(kWhite)) << canvas.ascii();
    EXPECT_EQ(kBlack, canvas.at(4, 5));
    // The usual idiom, outline then fill inside it from (x+1, y+1) with (w-1, h-1), leaves
    // the outline intact and no gap.
    SolidBrush fill{Color(kRed)};
    canvas.g.FillRectangle(&fill, 3, 4, 4, 3);
    // 4 * 3 = 12 inside and 18 around make 30 = 6 * 5, the whole outer box, so no pixel is left
    // bare and none of the outline is painted over.
    EXPECT_EQ(12, canvas.count(kRed));
    EXPECT_EQ(18, canvas.count(kWhite));
    EXPECT_EQ(30, canvas.countNonBackground());
}

TEST(PixelRules, CustomDashPatternIsInPenWidthsWithFlatEnds) {
    Canvas canvas(16, 3);
    Pen pen(Color(kWhite), 1.0f);
    // The entries are multiples of the pen width. With width 1 that is one pixel on and three off,
    // lighting x = 0, 4, 8 and 12. A cap reaching past the dash would light its neighbours.
    const REAL dash[] = {1, 3};
    ASSERT_EQ(Ok, pen.SetDashPattern(dash, 2));
    EXPECT_EQ(DashStyleCustom, pen.GetDashStyle());
    canvas.g.DrawLine(&pen, 0, 1, 15, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(x % 4 == 0 ? kWhite : kBlack, canvas.at(x, 1)) << "x=" << x << canvas.ascii();

    // A zero-length entry is refused, and so is a null array.
    const REAL bad[] = {1, 0};
    EXPECT_EQ(InvalidParameter, pen.SetDashPattern(bad, 2));
    EXPECT_EQ(InvalidParameter, pen.SetDashPattern(nullptr, 2));
}

TEST(PixelRules, WidePenCoversItsWidth) {
    Canvas canvas(12, 12);
    Pen pen(Color(kWhite), 3.0f);
    // A 3-pixel pen is centred on its row: y = 5 covers rows 4 to 6.
    canvas.g.DrawLine(&pen, 2, 5, 9, 5);
    Box b = canvas.inkBox();
    EXPECT_EQ(3, b.height()) << canvas.ascii();
    EXPECT_EQ(4, b.top);
}

TEST(PixelRules, PathsFillByTheirFillMode) {
    // Two nested rectangles wound the same way: winding fills the inner one, alternate
    // leaves it as a hole.
    for (FillMode mode : {FillModeWinding, FillModeAlternate}) {
        Canvas canvas(12, 12);
        GraphicsPath path(mode);
        path.AddRectangle(Rect(1, 1, 10, 10));
        path.AddRectangle(Rect(4, 4, 4, 4));
        SolidBrush brush{Color(kGreen)};
        canvas.g.FillPath(&brush, &path);
        // The outer square has 10 * 10 = 100 pixels. The hole takes away 4 * 4 = 16, leaving 84.
        EXPECT_EQ(mode == FillModeWinding ? 100 : 84, canvas.count(kGreen)) << canvas.ascii();
        // (5,5) lies in the inner square, which covers 4 to 7 both ways.
        EXPECT_EQ(mode == FillModeWinding ? kGreen : kBlack, canvas.at(5, 5));
    }
}

TEST(PixelRules, SelfCrossingPolygonCentreDependsOnFillMode) {
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const Point star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    Canvas winding(21, 21), alternate(21, 21);
    SolidBrush brush{Color(kRed)};
    winding.g.FillPolygon(&brush, star, 5, FillModeWinding);
    alternate.g.FillPolygon(&brush, star, 5);  // alternate is the default
    EXPECT_EQ(kRed, winding.at(10, 10));
    EXPECT_EQ(kBlack, alternate.at(10, 10));
    EXPECT_EQ(kRed, alternate.at(10, 3));  // a point of the star is filled either way
    // The fills differ in the middle, which only winding paints, so winding must have more pixels.
    EXPECT_GT(winding.count(kRed), alternate.count(kRed));
}

TEST(PixelRules, OpenPathFiguresLightTheirEndsAndLinesJoin) {
    Canvas canvas(12, 12);
    GraphicsPath path(FillModeWinding);
    const Point pts[] = {{1, 1}, {8, 1}, {8, 8}};
    path.AddLines(pts, 3);
    Pen pen{Color(kWhite)};
    canvas.g.DrawPath(&pen, &path);
    // Two runs of 8 share the corner (8,1), which counts once: 8 + 8 - 1 = 15.
    EXPECT_EQ(15, canvas.count(kWhite)) << canvas.ascii();
    EXPECT_EQ(kWhite, canvas.at(1, 1));
    EXPECT_EQ(kWhite, canvas.at(8, 8));

    // Closing the figure adds the way back.
    path.CloseFigure();
    // Wiping the open figure first means that the pixels read next come from the closed path
    // alone. The closing side runs from (8,8) to (1,1), through (4,4).
    canvas.g.Clear(Color(kBlack));
    canvas.g.DrawPath(&pen, &path);
    EXPECT_EQ(kWhite, canvas.at(4, 4)) << canvas.ascii();

    // Separate figures stay separate.
    GraphicsPath two;
    two.AddLine(0, 2, 11, 2);
    // Without this the next AddLine would be joined to the last point by a slanted line from
    // (11,2) to (0,9), and the count would pass 2 * 12 = 24.
    two.StartFigure();
    two.AddLine(0, 9, 11, 9);
    canvas.g.Clear(Color(kBlack));
    canvas.g.DrawPath(&pen, &two);
    EXPECT_EQ(24, canvas.count(kWhite)) << canvas.ascii();
}

TEST(PixelRules, ConsecutiveAddLineCallsJoinIntoOneFigure) {
    GraphicsPath path;
    path.AddLine(0, 0, 5, 0);
    path.AddLine(5, 0, 5, 5);  // continues where the last one ended
    path.AddLine(9, 9, 10, 9);  // bridged from (5, 5)
    ASSERT_EQ(1u, path.figures().size());
    // The points are (0,0), (5,0), (5,5), (9,9) and (10,9). The repeated (5,0) is stored once,
    // while (9,9) is kept because it differs from the previous end.
    EXPECT_EQ(5u, path.figures()[0].points.size());
    path.Reset();
    EXPECT_EQ(0, path.GetPointCount());
    EXPECT_EQ(FillModeAlternate, path.GetFillMode());
}

TEST(PixelRules, EllipsesStayInsideTheirBox) {
    Canvas canvas(14, 14);
    SolidBrush brush{Color(kGreen)};
    canvas.g.FillEllipse(&brush, 2, 2, 8, 8);
    Box b = canvas.inkBox();
    // Only containment is checked, since the exact edge of a curve depends on rasterising. The
    // limit of 10 on the far sides allows one pixel past column and row 9.
    EXPECT_GE(b.left, 2);
    EXPECT_GE(b.top, 2);
    EXPECT_LE(b.right, 10);
    EXPECT_LE(b.bottom, 10);
    EXPECT_EQ(kGreen, canvas.at(6, 6));
    EXPECT_EQ(kBlack, canvas.at(2, 2)) << "corners are outside the ellipse" << canvas.ascii();

    Canvas outline(14, 14);
    Pen pen{Color(kWhite)};
    outline.g.DrawEllipse(&pen, 2, 2, 8, 8);
    EXPECT_EQ(kBlack, outline.at(6, 6)) << outline.ascii();
    // A loose lower bound: enough pixels for a ring, without fixing its exact shape.
    EXPECT_GT(outline.count(kWhite), 16);
    // A degenerate ellipse draws nothing and breaks nothing.
    EXPECT_EQ(Ok, outline.g.DrawEllipse(&pen, 1, 1, 0, 5));
}

TEST(PixelRules, ClipLimitsDrawingUntilReset) {
    Canvas canvas(12, 12);
    SolidBrush brush{Color(kGreen)};
    canvas.g.SetClip(Rect(2, 2, 4, 4));
    canvas.g.FillRectangle(&brush, 0, 0, 12, 12);
    // The clip covers columns and rows 2 to 5, so 4 * 4 = 16 pixels of the full-canvas fill
    // survive.
    EXPECT_EQ(16, canvas.count(kGreen)) << canvas.ascii();
    Box b = canvas.inkBox();
    EXPECT_EQ(2, b.left);
    EXPECT_EQ(5, b.right);

    canvas.g.IntersectClip(Rect(4, 0, 12, 12));
    SolidBrush red{Color(kRed)};
    canvas.g.FillRectangle(&red, 0, 0, 12, 12);
    // Columns 4 and up meet the old clip in columns 4 and 5 over rows 2 to 5: 2 * 4 = 8.
    EXPECT_EQ(8, canvas.count(kRed)) << canvas.ascii();

    canvas.g.SetClip(Rect(8, 8, 2, 2));  // replaces, not intersects
    canvas.g.FillRectangle(&red, 0, 0, 12, 12);
    // The new 2 by 2 clip adds 4 red pixels to the 8 already there. Had it been intersected with
    // the old clip, nothing would have been added.
    EXPECT_EQ(12, canvas.count(kRed));

    canvas.g.ResetClip();
    canvas.g.FillRectangle(&red, 0, 0, 12, 12);
    EXPECT_EQ(144, canvas.count(kRed));

    // Lines are clipped too; a clip that does not meet the first one leaves nothing.
    Canvas lines(12, 12);
    Pen pen{Color(kWhite)};
    lines.g.SetClip(Rect(0, 0, 6, 12));
    // Columns 0 to 5 and 7 to 11 have nothing in common. An empty clip has to block all drawing
    // and must not be taken for having no clip.
    lines.g.IntersectClip(Rect(7, 0, 5, 12));
    EXPECT_TRUE(lines.g.IsClipEmpty());
    lines.g.DrawLine(&pen, 0, 5, 11, 5);
    EXPECT_EQ(0, lines.countNonBackground());
}

TEST(PixelRules, SmoothingBlendsEdgesAndSwitchesBack) {
    Canvas canvas(20, 20);
    Pen pen{Color(kWhite)};
    canvas.g.SetSmoothingMode(SmoothingModeHighQuality);
    canvas.g.DrawLine(&pen, 0, 0, 19, 7);
    // Pixels that are neither background nor pure white are the blended ones.
    int partial = canvas.countNonBackground() - canvas.count(kWhite);
    EXPECT_GT(partial, 0) << "anti-aliased line has blended pixels";

    // The handle idiom: smooth a circle, then back to the default for crisp lines.
    canvas.g.SetSmoothingMode(SmoothingModeDefault);
    // Blended pixels left from the first line would make the two counts below differ.
    canvas.g.Clear(Color(kBlack));
    canvas.g.DrawLine(&pen, 0, 0, 19, 7);
    EXPECT_EQ(canvas.countNonBackground(), canvas.count(kWhite)) << canvas.ascii();
}

TEST(PixelRules, TranslucentFillsComposeOverWhatIsThere) {
    Canvas canvas(4, 4, kWhite);
    // Black at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127 in each colour channel,
    // while the result stays opaque. The check allows 1 for rounding.
    SolidBrush half(Color(128, 0, 0, 0));
    canvas.g.FillRectangle(&half, 0, 0, 4, 4);
    uint32_t p = canvas.at(1, 1);
    EXPECT_EQ(0xFFu, p >> 24);
    EXPECT_NEAR(127, int((p >> 16) & 0xFF), 1);
}

TEST(PixelRules, BadArgumentsFailWithoutBreakingLaterDrawing) {
    Canvas canvas(10, 10);
    Pen pen{Color(kWhite)};
    SolidBrush brush{Color(kGreen)};
    EXPECT_EQ(InvalidParameter, canvas.g.DrawLine(nullptr, 0, 0, 5, 5));
    EXPECT_EQ(InvalidParameter, canvas.g.DrawLine(&pen, NAN, 0.0f, 5.0f, 5.0f));
    EXPECT_EQ(InvalidParameter, canvas.g.FillRectangle(&brush, INFINITY, 0.0f, 5.0f, 5.0f));
    // The cast picks the Point overload, as a bare nullptr would suit the PointF one equally well.
    EXPECT_EQ(InvalidParameter, canvas.g.DrawLines(&pen, static_cast<const Point*>(nullptr), 3));
    // A refused clip must leave the old one in force, or the last fill in this test would not get
    // its 9 pixels.
    EXPECT_EQ(InvalidParameter, canvas.g.SetClip(RectF(NAN, 0, 1, 1)));
    // A path point that is not a number reaches Cairo; the next call must still draw.
    GraphicsPath path;
    path.AddLine(0.0f, 0.0f, NAN, 3.0f);
    // The status is not checked here. A Cairo context that has gone into error ignores later
    // calls, so the fill below is the real proof.
    canvas.g.DrawPath(&pen, &path);
    canvas.g.Clear(Color(kBlack));
    canvas.g.FillRectangle(&brush, 1, 1, 3, 3);
    EXPECT_EQ(9, canvas.count(kGreen));
}

TEST(PixelRules, GraphicsWithoutTargetRefusesQuietly) {
    Bitmap empty(0, 0);
    EXPECT_EQ(InvalidParameter, empty.GetLastStatus());
    // The bitmap's bad status carries over to a graphics made on it, and drawing calls then return
    // an error.
    Graphics g(&empty);
    EXPECT_EQ(InvalidParameter, g.GetLastStatus());
    SolidBrush brush{Color(kGreen)};
    EXPECT_EQ(InvalidParameter, g.FillRectangle(&brush, 0, 0, 5, 5));
    // The cast chooses the device context constructor over the one that takes a bitmap pointer.
    Graphics onNothing(static_cast<HDC>(nullptr));
    EXPECT_EQ(InvalidParameter, onNothing.FillRectangle(&brush, 0, 0, 5, 5));
}

TEST(PixelRules, TranslucentOutlinesBlendEachPixelOnce) {
    // Joints of a polyline and the corners of a rectangle belong to two segments; a
    // translucent pen must still blend them once.
    Canvas canvas(16, 16);
    Pen pen{Color(0x80FFFFFFu)};
    const Point pts[] = {{1, 1}, {10, 1}, {10, 10}, {3, 12}};
    canvas.g.DrawLines(&pen, pts, 4);
    canvas.g.DrawRectangle(&pen, 12, 2, 3, 3);
    // This pixel is in the middle of a segment, away from any joint, so it shows what one blend
    // gives. A second blend would be brighter and match neither colour allowed below.
    uint32_t once = canvas.at(5, 1);
    EXPECT_NE(kBlack, once);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t p = canvas.at(x, y);
            EXPECT_TRUE(p == kBlack || p == once) << x << "," << y << canvas.ascii();
        }
    // (10,1) is a joint of the polyline and (12,2) a corner of the rectangle, the places where two
    // segments meet.
    EXPECT_EQ(once, canvas.at(10, 1));
    EXPECT_EQ(once, canvas.at(12, 2));
}

TEST(PixelRules, FarReachingLinesDrawOnlyTheirVisiblePart) {
    // Drawing tools extend rays to far-away points: the visible row is exact and drawing
    // such a line costs no more than its visible part.
    Canvas canvas(20, 10);
    Pen pen{Color(kWhite)};
    canvas.g.DrawLine(&pen, -1.0e9f, 4.0f, 1.0e9f, 4.0f);
    canvas.g.DrawLine(&pen, 7.0f, -3.0e8f, 7.0f, 3.0e8f);
    // The row gives 20 pixels and the column 10, but they cross at (7,4), so the column adds only
    // 9.
    EXPECT_EQ(20 + 9, canvas.count(kWhite)) << canvas.ascii();
    const REAL dash[] = {2, 2};
    pen.SetDashPattern(dash, 2);
    canvas.g.Clear(Color(kBlack));
    // Over 20 columns this line is practically flat, near y = 4.5, so a solid pen would light 20
    // pixels. The gaps must bring it below that. Where the dashes fall after a billion pixels is
    // not fixed.
    canvas.g.DrawLine(&pen, 1.0e9f, 8.0f, -1.0e9f, 1.0f);
    EXPECT_GT(canvas.count(kWhite), 0);
    EXPECT_LT(canvas.count(kWhite), 20);
}
