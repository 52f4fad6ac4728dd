// GDI buffers: memory contexts, compatible bitmaps, selection, and the blits the chart view
// uses to copy its base picture into the overlay buffer and onto the window.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "Canvas.h"
#include "platform/gdiplus/DrawingLog.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using namespace Velmor::Platform;

namespace {

// A memory context with its own bitmap, filled with one colour.
struct MemoryBuffer {
    MemoryBuffer(int w, int h, uint32_t fill) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        // The stock bitmap is kept because the destructor has to put it back.
        previous = SelectObject(dc, bitmap);
        Graphics g(dc);
        g.Clear(Color(fill));
    }
    ~MemoryBuffer() {
        // A selected bitmap refuses deletion, so the stock one goes back in first, then the bitmap
        // and the context are deleted.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t at(int x, int y) const { return pixelOf(surfaceOfDC(dc), x, y); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

}  // namespace

TEST(Gdi, SelectObjectHandsBackThePreviousBitmapAndGraphicsFollowsIt) {
    // The baseline for the leak check at the end: each context and bitmap made here must be gone
    // by then.
    int before = liveGdiObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HBITMAP a = CreateCompatibleBitmap(dc, 4, 4);
    HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ stock = SelectObject(dc, a);
    ASSERT_NE(nullptr, stock) << "a new context holds a stock bitmap";

    Graphics g(dc);
    SolidBrush red{Color(kRed)};
    g.FillRectangle(&red, 0, 0, 4, 4);
    EXPECT_EQ(kRed, pixelOf(surfaceOfBitmap(a), 1, 1));

    // The return value is the bitmap being displaced, here a.
    EXPECT_EQ(static_cast<HGDIOBJ>(a), SelectObject(dc, b));
    SolidBrush green{Color(kGreen)};
    g.FillRectangle(&green, 0, 0, 2, 2);  // the same Graphics now draws into b
    EXPECT_EQ(kGreen, pixelOf(surfaceOfBitmap(b), 0, 0));
    // The red pixel survives in a, which shows that the second fill reached b alone.
    EXPECT_EQ(kRed, pixelOf(surfaceOfBitmap(a), 0, 0));

    // A selected bitmap is not deleted and cannot go into a second context.
    EXPECT_FALSE(DeleteObject(b));
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(nullptr, SelectObject(other, b));
    // Taking b out of dc is what lets the next call select it into the other context.
    EXPECT_EQ(static_cast<HGDIOBJ>(b), SelectObject(dc, stock));
    EXPECT_NE(nullptr, SelectObject(other, b));
    // Takes b out of the second context, since the deletion below succeeds only when b is selected
    // nowhere.
    SelectObject(other, stock);

    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(before, liveGdiObjectCount());
}

TEST(Gdi, StaleAndForeignHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
    ASSERT_TRUE(DeleteObject(bm));
    // The variable still holds the old handle value, but the object behind it is gone, so both
    // selecting and deleting it again must fail.
    EXPECT_EQ(nullptr, SelectObject(dc, bm));
    EXPECT_FALSE(DeleteObject(bm));
    // The address of a local is a valid pointer that was never handed out as a handle.
    int notAHandle = 0;
    EXPECT_EQ(nullptr, SelectObject(dc, &notAHandle));
    EXPECT_FALSE(DeleteObject(&notAHandle));
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(nullptr, surfaceOfDC(dc));
    Graphics g(dc);  // on a dead context: refuses, does not crash
    SolidBrush brush{Color(kRed)};
    EXPECT_EQ(InvalidParameter, g.FillRectangle(&brush, 0, 0, 1, 1));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
}

TEST(Gdi, CompatibleBitmapSizes) {
    HBITMAP zero = CreateCompatibleBitmap(nullptr, 0, 5);
    ASSERT_NE(nullptr, zero);
    // A zero width is raised to one pixel, while a negative one gives no bitmap at all.
    EXPECT_EQ(1, cairo_image_surface_get_width(surfaceOfBitmap(zero)));
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, -1, 5));
    HBITMAP fresh = CreateCompatibleBitmap(nullptr, 3, 3);
    EXPECT_EQ(0u, pixelOf(surfaceOfBitmap(fresh), 2, 2)) << "new bitmaps are transparent black";
    DeleteObject(zero);
    DeleteObject(fresh);
}

TEST(Gdi, BitBltCopiesPixelsAndAlphaExactly) {
    MemoryBuffer src(8, 6, kBlack), dst(8, 6, kWhite);
    {
        Graphics g(src.dc);
        SolidBrush red{Color(kRed)};
        g.FillRectangle(&red, 1, 1, 2, 2);
        // The clip limits the Clear to the single pixel (5, 0), which becomes a transparent hole
        // in the opaque source.
        g.SetClip(Rect(5, 0, 1, 1));
        g.Clear(Color(0x00000000u));
    }
    // Source (0, 0) lands on (2, 1), so every source pixel moves by that offset: the red (1, 1) to
    // (3, 2), the red (2, 2) to (4, 3) and the hole (5, 0) to (7, 1).
    ASSERT_TRUE(BitBlt(dst.dc, 2, 1, 6, 5, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(kWhite, dst.at(1, 1)) << "outside the destination rectangle";
    EXPECT_EQ(kBlack, dst.at(2, 1));
    EXPECT_EQ(kRed, dst.at(3, 2));
    EXPECT_EQ(kRed, dst.at(4, 3));
    EXPECT_EQ(0u, dst.at(7, 1)) << "SRCCOPY copies alpha too";
    // A raster operation other than SRCCOPY is refused, not treated as a plain copy.
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));

    // A source rectangle reaching past the source leaves the rest of the destination alone.
    MemoryBuffer small(2, 2, kGreen), big(6, 6, kBlue);
    // The call asks for 6x6 and still succeeds, though only the 2x2 pixels that the source has are
    // written.
    ASSERT_TRUE(BitBlt(big.dc, 0, 0, 6, 6, small.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(kGreen, big.at(1, 1));
    EXPECT_EQ(kBlue, big.at(3, 3));

    // Overlapping copy within one buffer.
    MemoryBuffer strip(6, 1, kBlack);
    {
        Graphics g(strip.dc);
        SolidBrush red{Color(kRed)};
        g.FillRectangle(&red, 0, 0, 1, 1);
        SolidBrush green{Color(kGreen)};
        g.FillRectangle(&green, 1, 0, 1, 1);
    }
    // Moves red, green, black one pixel to the right within the same memory. A plain left-to-right
    // copy would overwrite the green before reading it and leave red at pixel 2.
    ASSERT_TRUE(BitBlt(strip.dc, 1, 0, 5, 1, strip.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(kRed, strip.at(0, 0));
    EXPECT_EQ(kRed, strip.at(1, 0));
    EXPECT_EQ(kGreen, strip.at(2, 0));
}

TEST(Gdi, StretchBltScalesByWholePixels) {
    // A 2x2 checker stretched to 6x4: each source pixel becomes a 3x2 block.
    MemoryBuffer src(2, 2, kBlack), dst(8, 6, kWhite);
    {
        Graphics g(src.dc);
        SolidBrush red{Color(kRed)}, green{Color(kGreen)};
        g.FillRectangle(&red, 0, 0, 1, 1);
        g.FillRectangle(&green, 1, 1, 1, 1);
    }
    ASSERT_TRUE(StretchBlt(dst.dc, 1, 1, 6, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t want = kWhite;
            if (x >= 1 && x < 7 && y >= 1 && y < 5) {
                // Maps a destination pixel back to its source pixel. For (4, 3), sx = 3 / 3 = 1
                // and sy = 2 / 2 = 1, the green corner; for (4, 2), sy = 1 / 2 = 0, which is
                // black.
                int sx = (x - 1) / 3, sy = (y - 1) / 2;
                want = sx == 0 && sy == 0 ? kRed : sx == 1 && sy == 1 ? kGreen : kBlack;
            }
            EXPECT_EQ(want, dst.at(x, y)) << x << "," << y;
        }
    // Same size is an exact copy of the source part; a zero source extent is refused.
    MemoryBuffer copy(2, 2, kWhite);
    ASSERT_TRUE(StretchBlt(copy.dc, 0, 0, 1, 1, src.dc, 1, 1, 1, 1, SRCCOPY));
    EXPECT_EQ(kGreen, copy.at(0, 0));
    EXPECT_EQ(kWhite, copy.at(1, 1));
    EXPECT_FALSE(StretchBlt(copy.dc, 0, 0, 1, 1, src.dc, 0, 0, 0, 1, SRCCOPY));
}

TEST(Gdi, ChartBufferScheme) {
    // The chart view's buffers: a GDI+ bitmap composed over opaque black into a GDI bitmap,
    // selected into a memory context with a Graphics on it; base copied into overlay, overlay
    // to the window.
    std::vector<uint32_t> window(40 * 20, 0);
    // The context draws straight into the vector, so the vector must outlive it and must not be
    // resized. The last argument is the row length in bytes.
    HDC windowDC = createPixelDC(window.data(), 40, 20, 40 * 4);
    ASSERT_NE(nullptr, windowDC);
    HDC baseDC = CreateCompatibleDC(windowDC), overlayDC = CreateCompatibleDC(windowDC);
    Bitmap baseBitmap(40, 20, PixelFormat32bppARGB), overlayBitmap(40, 20, PixelFormat32bppARGB);
    HBITMAP baseHbm = nullptr, overlayHbm = nullptr;
    ASSERT_EQ(Ok, baseBitmap.GetHBITMAP(Color(0xFF000000), &baseHbm));
    ASSERT_EQ(Ok, overlayBitmap.GetHBITMAP(Color(0xFF000000), &overlayHbm));
    HGDIOBJ oldBase = SelectObject(baseDC, baseHbm), oldOverlay = SelectObject(overlayDC, overlayHbm);
    EXPECT_EQ(kBlack, pixelOf(surfaceOfDC(baseDC), 3, 3)) << "composed over opaque black";
    {
        Graphics base(baseDC), overlay(overlayDC);
        base.SetSmoothingMode(SmoothingModeNone);
        base.SetPixelOffsetMode(PixelOffsetModeNone);
        SolidBrush candle{Color(0xFF1BD357)};
        base.FillRectangle(&candle, 5, 5, 3, 10);
        // The base is copied before the cross is drawn, so the cross exists in the overlay only
        // and the base can be reused.
        ASSERT_TRUE(BitBlt(overlayDC, 0, 0, 40, 20, baseDC, 0, 0, SRCCOPY));
        Pen cross{Color(0xFFAAAAAA)};
        overlay.DrawLine(&cross, 0, 10, 39, 10);
        ASSERT_TRUE(BitBlt(windowDC, 0, 0, 40, 20, overlayDC, 0, 0, SRCCOPY));
    }
    // The index is row * 40 + column. The candle covers columns 5 to 7 and rows 5 to 14, so (6, 6)
    // shows it alone, while (6, 10) also lies on the cross.
    EXPECT_EQ(0xFF1BD357u, window[6 * 40 + 6]);
    EXPECT_EQ(0xFFAAAAAAu, window[10 * 40 + 20]);
    EXPECT_EQ(0xFFAAAAAAu, window[10 * 40 + 6]) << "the overlay is drawn over the candle";
    EXPECT_EQ(kBlack, window[0]);
    EXPECT_EQ(kBlack, pixelOf(surfaceOfDC(baseDC), 20, 10)) << "the base keeps no overlay";

    const uint32_t* data = nullptr;
    int w = 0, h = 0, stride = 0;
    ASSERT_TRUE(readDCPixels(windowDC, &data, &w, &h, &stride));
    // Equal pointers mean that the caller gets the context's own memory and not a copy; the stride
    // is 40 * 4 = 160 bytes.
    EXPECT_EQ(window.data(), data);
    EXPECT_EQ(40, w);
    EXPECT_EQ(160, stride);

    // The old bitmaps go back first, because a bitmap that is still selected cannot be deleted.
    SelectObject(baseDC, oldBase);
    SelectObject(overlayDC, oldOverlay);
    DeleteObject(baseHbm);
    DeleteObject(overlayHbm);
    DeleteDC(baseDC);
    DeleteDC(overlayDC);
    DeleteDC(windowDC);
}

TEST(Gdi, ZeroSizedClientAreaIsHarmless) {
    // A window created at 0 x 0 gets a WM_SIZE with a zero size first.
    HDC dc = CreateCompatibleDC(nullptr);
    Bitmap bitmap(0, 0, PixelFormat32bppARGB);
    // A value other than null, so that the check below proves the failing call reset it.
    HBITMAP hbm = reinterpret_cast<HBITMAP>(1);
    EXPECT_NE(Ok, bitmap.GetHBITMAP(Color(0xFF000000), &hbm));
    EXPECT_EQ(nullptr, hbm);
    EXPECT_EQ(nullptr, SelectObject(dc, hbm));
    Graphics g(dc);
    SolidBrush brush{Color(kRed)};
    EXPECT_EQ(Ok, g.FillRectangle(&brush, 0, 0, 10, 10)) << "draws into the 1x1 stock bitmap";
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Gdi, BlitsAreRecordedOnTheDestinationContext) {
    MemoryBuffer src(4, 4, kRed), dst(8, 8, kBlack);
    DrawingLog log;
    // Recording belongs to the context that is drawn on, so only blits into dst are logged.
    setDCDrawingLog(dst.dc, &log);
    BitBlt(dst.dc, 1, 2, 3, 3, src.dc, 0, 1, SRCCOPY);
    StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
    BitBlt(src.dc, 0, 0, 1, 1, dst.dc, 0, 0, SRCCOPY);  // destination does not record
    // Detaching stops the recording, so the next blit adds nothing. It also matters because log,
    // declared after dst, is destroyed before it.
    setDCDrawingLog(dst.dc, nullptr);
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(2u, log.ops.size());
    // The destination x, y, width and height come first, then the source corner; StretchBlt adds
    // the source size. The code 00CC0020 is SRCCOPY.
    EXPECT_EQ("BitBlt(1,2,3,3,0,1) rop=00CC0020", log.ops[0].str());
    EXPECT_EQ("StretchBlt(0,0,8,8,0,0,4,4) rop=00CC0020", log.ops[1].str());
}
