// The chart's worst paint: every layer of a 1920 x 1080 K-line frame redrawn (background,
// dashed grid, 1,000 candles, 4 indicator lines, 60 text labels) into the base buffer, the
// base copied into the overlay buffer and the overlay onto the window's buffer, as the chart
// view does on WM_PAINT. Target: under 8 ms per frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCandles = 1000;
// Also the size of the colour table in drawBase; a higher count without new entries there leaves
// the added lines at ARGB 0, fully transparent.
constexpr int kLines = 4;
// Read by BM_SixtyLabels alone; drawBase reaches the same total through its own loops of 20, 30
// and 10.
constexpr int kLabels = 60;

struct Bar {
    double open, high, low, close;
};

// Off-screen buffers the way the chart view makes them.
struct Buffers {
    // The window DC is handed this vector's storage with a stride of 7,680 bytes, so the vector
    // must keep its size while the DC lives.
    Buffers() : window(size_t(kWidth) * kHeight, 0) {
        windowDC = Velmor::Platform::createPixelDC(window.data(), kWidth, kHeight, kWidth * 4);
        for (int i = 0; i < 2; ++i) {
            dc[i] = CreateCompatibleDC(windowDC);
            Bitmap bitmap(kWidth, kHeight, PixelFormat32bppARGB);
            // GetHBITMAP makes a separate GDI bitmap that the caller owns, so the local Bitmap may
            // go at the end of each pass while hbm stays until the destructor.
            bitmap.GetHBITMAP(Color(0xFF000000), &hbm[i]);
            // The previous bitmap is kept because GDI cannot delete one that is still selected.
            // Graphics comes after the selection so that it draws on the new bitmap.
            old[i] = SelectObject(dc[i], hbm[i]);
            g[i] = new Graphics(dc[i]);
            g[i]->SetSmoothingMode(SmoothingModeNone);
            g[i]->SetPixelOffsetMode(PixelOffsetModeNone);
        }
    }
    // Undoes the constructor in reverse: Graphics before its DC, the old bitmap back in before hbm
    // is deleted. The window vector is freed after this body, so its pixels outlast windowDC.
    ~Buffers() {
        for (int i = 0; i < 2; ++i) {
            delete g[i];
            SelectObject(dc[i], old[i]);
            DeleteObject(hbm[i]);
            DeleteDC(dc[i]);
        }
        DeleteDC(windowDC);
    }
    std::vector<uint32_t> window;
    HDC windowDC;
    // Index 0 is the base buffer and 1 the overlay, here and in hbm, old and g.
    HDC dc[2];
    HBITMAP hbm[2];
    HGDIOBJ old[2];
    Graphics* g[2];
};

class Scene {
public:
    // The fonts take the address of tahoma, so it must stay declared before them. Prices come from
    // sines, not random numbers, so each run draws the same bars: bar 0 opens at 8000, closes at
    // 8012, with high 8017 and low 7995.
    Scene()
        : tahoma(L"Tahoma"),
          font(&tahoma, 8, FontStyleRegular, UnitPoint),
          bold(&tahoma, 8, FontStyleBold, UnitPoint),
          background(Color(0xFF0A0A0A)),
          up(Color(0xFF1BD357)),
          down(Color(0xFFDA1B26)),
          text(Color(0xFFCCCCCC)),
          grid(Color(0xFF333333)),
          upPen(Color(0xFF1BD357)),
          downPen(Color(0xFFDA1B26)),
          linePen(Color(0xFFFFFFFF)),
          gridPath(FillModeWinding),
          linePath(FillModeWinding) {
        const REAL dash[] = {1, 3};
        grid.SetDashPattern(dash, 2);
        far.SetAlignment(StringAlignmentFar);
        centre.SetAlignment(StringAlignmentCenter);
        centre.SetLineAlignment(StringAlignmentCenter);
        double price = 8000;
        for (int i = 0; i < kCandles; ++i) {
            double open = price, close = price + std::sin(i * 0.37) * 30 + std::cos(i * 0.11) * 12;
            double high = std::max(open, close) + 5 + (i % 7) * 2;
            double low = std::min(open, close) - 5 - (i % 5) * 2;
            bars.push_back({open, high, low, close});
            price = close;
        }
        for (const Bar& b : bars) {
            lo = std::min(lo, b.low);
            hi = std::max(hi, b.high);
        }
        points.resize(kCandles);
    }

    // Maps hi to top (40) and lo to bottom (1040), growing downwards. Within that range the
    // product is not negative, so adding 0.5 and truncating rounds to the nearest pixel.
    int y(double v) const { return top + int(std::trunc((hi - v) * scale() + 0.5)); }
    // Pixels per price unit. The divisor cannot be zero after construction, as each bar's high is
    // at least 10 above its low.
    double scale() const { return (bottom - top) / (hi - lo); }

    // Layers go from back to front, and the opening fill covers what the last frame left. The
    // frame number changes only label texts, so the geometry is the same each time.
    void drawBase(Graphics& g, int frame) {
        g.FillRectangle(&background, 0, 0, kWidth, kHeight);
        // Grid: one dashed path of horizontal lines.
        gridPath.Reset();
        for (int k = 0; k < 20; ++k) {
            int gy = top + k * (bottom - top) / 20;
            // Without a new figure, AddLine would join each grid line to the end of the one
            // before.
            gridPath.StartFigure();
            gridPath.AddLine(0, gy, right, gy);
        }
        g.DrawPath(&grid, &gridPath);
        // Candles: wick line and body.
        for (int i = 0; i < kCandles; ++i) {
            const Bar& b = bars[size_t(i)];
            // Multiplying before dividing spreads the remainder: candles start at 4, 5, 7 and so
            // on up to 1844, one or two pixels apart, so the 3-pixel bodies overlap.
            int x = 4 + i * (right - 8) / kCandles;
            bool rising = b.close >= b.open;
            g.DrawLine(rising ? &upPen : &downPen, x + 1, y(b.high), x + 1, y(b.low));
            // The higher price gives the smaller y, hence the top edge. A bar whose open and close
            // share a pixel still gets a body one pixel high.
            int t = y(std::max(b.open, b.close)), h = std::max(1, y(std::min(b.open, b.close)) - t);
            g.FillRectangle(rising ? &up : &down, x, t, 3, h);
        }
        // Indicator lines: moving averages as one polyline each.
        static const ARGB colours[kLines] = {0xFFFFFFFF, 0xFFF9EE30, 0xFFF600FF, 0xFF66BBFF};
        for (int l = 0; l < kLines; ++l) {
            int period = 5 + l * 10;
            double sum = 0;
            for (int i = 0; i < kCandles; ++i) {
                sum += bars[size_t(i)].close;
                // Keeps a running sum instead of adding up the window for each bar: with period 5,
                // bar 5 drops bar 0. Earlier bars divide by the number of closes so far, bar 2 by
                // 3.
                if (i >= period) sum -= bars[size_t(i - period)].close;
                int n = std::min(i + 1, period);
                points[size_t(i)] = Point(4 + i * (right - 8) / kCandles + 1, y(sum / n));
            }
            linePen.SetColor(Color(colours[l]));
            linePath.Reset();
            linePath.AddLines(points.data(), kCandles);
            g.DrawPath(&linePen, &linePath);
        }
        // 60 labels: value axis, time axis and legends; numbers change from frame to frame.
        wchar_t label[64];
        for (int k = 0; k < 20; ++k) {
            std::swprintf(label, 64, L"%.2f", hi - (hi - lo) * k / 20 + frame % 7);
            // Far alignment makes the text end at this x; it starts 7 pixels above the grid line
            // of the same k.
            g.DrawString(label, -1, &font, PointF(REAL(kWidth - 4), REAL(top + k * (bottom - top) / 20 - 7)),
                         &far, &text);
        }
        for (int k = 0; k < 30; ++k) {
            std::swprintf(label, 64, L"%02d月%02d日 %02d:%02d", 3, 1 + k % 28, (k + frame) % 24, (k * 7) % 60);
            g.DrawString(label, -1, &font, RectF(REAL(k * 62), REAL(kHeight - 20), 62, 20), &centre,
                         &text);
        }
        for (int k = 0; k < 10; ++k) {
            std::swprintf(label, 64, L"MA%d: %.2f 涨幅 %+.2f%%", 5 + k, bars[size_t(kCandles - 1 - k)].close,
                          (k - 5) * 0.37 + frame % 3);
            // Two rows of five: k = 7 lands at x 524, y 18.
            g.DrawString(label, -1, &bold, PointF(REAL(4 + (k % 5) * 260), REAL(4 + (k / 5) * 14)),
                         &text);
        }
    }

    FontFamily tahoma;
    Font font, bold;
    SolidBrush background, up, down, text;
    Pen grid, upPen, downPen, linePen;
    GraphicsPath gridPath, linePath;
    StringFormat far, centre;
    std::vector<Bar> bars;
    std::vector<Point> points;
    // Starting values beyond any price here, so the first bar replaces both.
    double lo = 1e18, hi = -1e18;
    int top = 40, bottom = kHeight - 40, right = kWidth - 70;
};

void BM_KLineFrame(benchmark::State& state) {
    Buffers buffers;
    Scene scene;
    int frame = 0;
    for (auto _ : state) {
        // Drawing must precede the two copies, which carry the finished frame from base to overlay
        // to window. Buffers and scene are built outside the timed loop.
        scene.drawBase(*buffers.g[0], frame++);
        BitBlt(buffers.dc[1], 0, 0, kWidth, kHeight, buffers.dc[0], 0, 0, SRCCOPY);
        BitBlt(buffers.windowDC, 0, 0, kWidth, kHeight, buffers.dc[1], 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(buffers.window.data());
    }
}
BENCHMARK(BM_KLineFrame)->Unit(benchmark::kMillisecond);

// The parts on their own, to see where a frame's time goes.
void BM_BlitFullFrame(benchmark::State& state) {
    Buffers buffers;
    for (auto _ : state) {
        BitBlt(buffers.windowDC, 0, 0, kWidth, kHeight, buffers.dc[1], 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(buffers.window.data());
    }
}
BENCHMARK(BM_BlitFullFrame)->Unit(benchmark::kMicrosecond);

void BM_SixtyLabels(benchmark::State& state) {
    Buffers buffers;
    Scene scene;
    FontFamily tahoma(L"Tahoma");
    Font font(&tahoma, 8, FontStyleRegular, UnitPoint);
    SolidBrush text(Color(0xFFCCCCCC));
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    wchar_t label[32];
    int frame = 0;
    for (auto _ : state) {
        for (int k = 0; k < kLabels; ++k) {
            // Adding the frame number gives each label a new text on every iteration.
            std::swprintf(label, 32, L"%.2f", 8000.0 + k * 13.25 + frame);
            buffers.g[0]->DrawString(label, -1, &font, PointF(200.0f, REAL(20 + k * 16)), &far, &text);
        }
        ++frame;
    }
}
BENCHMARK(BM_SixtyLabels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
