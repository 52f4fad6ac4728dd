// A window's context during one paint: every way of drawing on it (Graphics, its direct pixel
// path, blits) stays inside the update area, and the paint reports what it drew: its blits'
// rectangles, or the whole area once anything else drew.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "Canvas.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using namespace Velmor::Platform;

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00u;

// A window's back buffer with its context, white.
struct WindowBuffer {
    static constexpr int kW = 60, kH = 40;
    WindowBuffer() : pixels(kW * kH, 0xFFFFFFFFu) { dc = createPixelDC(pixels.data(), kW, kH, kW * 4); }
    ~WindowBuffer() { DeleteDC(dc); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
    // Pixels outside r that are no longer white.
    int changedOutside(const RECT& r) const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (!inside && at(x, y) != 0xFFFFFFFFu) ++n;
            }
        return n;
    }
    std::vector<uint32_t> pixels;
    HDC dc;
};

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(PaintClip, EveryWayOfDrawingStaysInsideTheUpdateAreaUntilThePaintEnds) {
    WindowBuffer w;
    const RECT area{10, 5, 30, 25};
    // A Graphics made before the paint began: it clips again when the paint begins.
    Graphics early(w.dc);
    SolidBrush red{Color(kRed)};
    early.FillRectangle(&red, 0, 0, 1, 1);

    beginDCPaint(w.dc, area);
    early.FillRectangle(&red, 0, 0, WindowBuffer::kW, WindowBuffer::kH);  // the direct pixel path
    EXPECT_EQ(w.changedOutside(area), 1) << "only the pixel drawn before the paint";
    EXPECT_EQ(w.at(10, 5), kRed);
    EXPECT_EQ(w.at(29, 24), kRed);

    Graphics g(w.dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);  // through Cairo
    SolidBrush green{Color(kGreen)};
    g.FillEllipse(&green, -20, -20, 100, 80);
    // Its own clip narrows the paint's; dropping it goes back to the paint's, not to none.
    g.SetClip(Rect(0, 0, 20, 40));
    SolidBrush blue{Color(kBlue)};
    g.FillRectangle(&blue, 0, 0, 60, 40);
    g.ResetClip();
    g.SetSmoothingMode(SmoothingModeNone);
    Pen pen(Color(kBlue), 1.0f);
    g.DrawLine(&pen, 0, 30, 59, 0);
    EXPECT_EQ(w.changedOutside(area), 1);
    EXPECT_EQ(w.at(15, 10), kBlue);
    EXPECT_EQ(w.at(25, 10), kGreen);

    // A blit from a picture of the whole window lands only inside the area too.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, WindowBuffer::kW, WindowBuffer::kH);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    {
        Graphics m(memory);
        m.Clear(Color(kYellow));
    }
    BitBlt(w.dc, 0, 0, WindowBuffer::kW, WindowBuffer::kH, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(w.changedOutside(area), 1);
    EXPECT_EQ(w.at(20, 15), kYellow);

    std::vector<RECT> drawn;
    ASSERT_TRUE(endDCPaint(w.dc, &drawn));
    ASSERT_EQ(drawn.size(), 1u) << "anything but blits counts as the whole area";
    EXPECT_TRUE(sameRect(drawn[0], area));

    // After the paint the context draws anywhere again, the early Graphics included.
    early.FillRectangle(&red, 50, 30, 5, 5);
    EXPECT_EQ(w.at(52, 32), kRed);
    EXPECT_FALSE(endDCPaint(w.dc, &drawn)) << "no paint to end";

    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST(PaintClip, APaintOfBlitsReportsTheirPartsClippedToTheAreaAndThePicture) {
    WindowBuffer w;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 100, 100);
    HGDIOBJ previous = SelectObject(memory, bitmap);

    beginDCPaint(w.dc, RECT{0, 0, 50, 40});
    BitBlt(w.dc, 2, 3, 10, 4, memory, 2, 3, SRCCOPY);
    BitBlt(w.dc, 40, 30, 30, 30, memory, 0, 0, SRCCOPY);        // past the area's corner
    BitBlt(w.dc, 55, 0, 5, 5, memory, 0, 0, SRCCOPY);           // outside the area: nothing
    StretchBlt(w.dc, 20, 10, 8, 6, memory, 0, 0, 4, 3, SRCCOPY);  // its destination
    std::vector<RECT> drawn;
    ASSERT_TRUE(endDCPaint(w.dc, &drawn));
    const RECT expected[] = {{2, 3, 12, 7}, {40, 30, 50, 40}, {20, 10, 28, 16}};
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(sameRect(drawn[i], expected[i])) << i;

    // A paint that draws nothing reports nothing.
    beginDCPaint(w.dc, RECT{0, 0, 60, 40});
    drawn.clear();
    ASSERT_TRUE(endDCPaint(w.dc, &drawn));
    EXPECT_TRUE(drawn.empty());

    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
