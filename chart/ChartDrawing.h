#pragma once
// What every plotter shares: the chart font, pools of brushes, pens, paths and point and
// rectangle buffers that are recoloured and refilled in place (so a paint allocates no
// drawing object), number and time texts, pictures from the program's resources, and the
// one-time report of a part of the chart that could not be drawn.
//
// Plotters take pool entries by index after ensuring them and set colour, width or points
// before each use, since every plotter shares them. The pools only grow; the entry point
// frees them once after the message loop (freeChartDrawingPools).
//
// Threading: UI thread only; the pools and the font are unsynchronised process-wide objects.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Font;
class GraphicsPath;
class Image;
class Pen;
class SolidBrush;
class StringFormat;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

// Tahoma 8 pt, made on first use; null (said once on stderr) when it cannot be made.
Gdiplus::Font* getChartFont();
// Tahoma 8 pt bold (the depth ladder and the trade list), the same way.
Gdiplus::Font* getChartBoldFont();

struct PointBuffer {
    std::vector<Gdiplus::Point> points;
    // Room for n points without reallocating during a draw.
    void ensureCapacity(int n) {
        if (n > 0 && points.capacity() < static_cast<size_t>(n)) points.reserve(static_cast<size_t>(n));
    }
};
struct RectBuffer {
    std::vector<Gdiplus::Rect> rects;
};

// A 1-pixel outline of (x, y, w, h) as DrawRectangle draws it without smoothing (the border
// of a (w + 1) x (h + 1) box), as four rectangles to fill with the outline's colour.
void appendOutline(std::vector<Gdiplus::Rect>& out, int x, int y, int w, int h);

void ensureBrushPool(int n);
void ensurePenPool(int n);
void ensurePathPool(int n);
void ensurePointBufferPool(int n);
void ensureScratchBufferPool(int n);
// Entry i, ensured first.
Gdiplus::SolidBrush& pooledBrush(int i);
Gdiplus::Pen& pooledPen(int i);
Gdiplus::GraphicsPath& pooledPath(int i);
PointBuffer& pooledPoints(int i);
RectBuffer& pooledRects(int i);
// Releases every pooled object and buffer (process exit).
void freeChartDrawingPools();
// How many objects the pools hold (tests of the exit).
int chartDrawingPoolSize();

// A fixed-decimal text without locale; NaN and infinities give "-". Returns the length.
int formatFixed(double value, int decimals, wchar_t* out, int capacity);
// The same with trailing zeros after the point removed, and the point when nothing is left
// after it (1.50 -> 1.5, 2.00 -> 2).
int formatTrimmed(double value, int decimals, wchar_t* out, int capacity);
std::wstring trimmedText(double value, int decimals);

// Bar times on the exchange's calendar (UTC+8, whatever the machine's zone), formatted with
// %Y %m %d %H %M (other characters copied). Returns the length.
int formatExchangeTime(int64_t timeMs, const wchar_t* pattern, wchar_t* out, int capacity);
// Fields of a bar time on the exchange's calendar.
struct ExchangeTime {
    int year, month, day, hour, minute;
};
ExchangeTime exchangeTime(int64_t timeMs);

// Shared string formats: horizontal and vertical alignment (0 near, 1 centre, 2 far).
const Gdiplus::StringFormat* chartFormat(int horizontal, int vertical);

// A new image from the program's resource of type "PNG" with that id; null when missing.
Gdiplus::Image* loadPngResource(int id);

// Says once per process on stderr that a part of the chart is not drawn, and why.
void reportChartProblemOnce(const std::string& what);

}  // namespace Chart
}  // namespace Velmor
