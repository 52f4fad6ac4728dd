/*
 * Turns an indicator's outputs into GDI+ shapes for the bars from start up to end. draw checks its
 * collaborators, then hands each output to the helper for its style, with the lines in a second
 * pass so that they lie on top. The helpers get x from the timeline and y from the range, gather
 * shapes in pooled buffers and paint them in batches. Those buffers are shared between helpers, so
 * each one empties them first and paints before it returns.
 */
#include "chart/CIndicatorPlotter.h"

#include <algorithm>
#include <cmath>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PricePlotters.h"
#include "indicators/CAssignExpr.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CIndicatorPlotter);

namespace {

enum DrawStyle { kStyleHidden = 0, kStyleLine = 1, kStyleColumns = 2, kStyleZeroBars = 3, kStyleDots = 4 };


// The colour is set at each call because the pooled brush keeps the one from its last use.
void fillRects(Gdiplus::Graphics* g, uint32_t argb, const std::vector<Gdiplus::Rect>& rects, int brushIndex) {
    if (rects.empty()) return;
    Gdiplus::SolidBrush& brush = pooledBrush(brushIndex);
    brush.SetColor(Gdiplus::Color(argb));
    g->FillRectangles(&brush, rects.data(), static_cast<Gdiplus::INT>(rects.size()));
}

}  // namespace

void CIndicatorPlotter::draw(Gdiplus::Graphics* g) {
    if (!area || !timeline || !timeline->hasWindow() || !range || !range->drawable() || !theme || !provider ||
        !provider->isInstanceOf(CIndicatorDataProvider::classId))
        return;
    const CIndicatorDataProvider& p = *static_cast<CIndicatorDataProvider*>(provider);
    if (!p.alive()) return;
    const int end = timeline->windowEnd();
    const int start = incrementalStart(area, timeline, range, nullptr);
    if (start >= end) return;
    const std::vector<NData::COutputExpr*>& outputs = p.outputs();
    CMainDataSource* source = dataSource && dataSource->isInstanceOf(CMainDataSource::classId)
                                  ? static_cast<CMainDataSource*>(dataSource)
                                  : nullptr;
    for (size_t i = 0; i < outputs.size(); ++i) {
        switch (outputs[i]->drawStyle) {
            // Columns show the volume of the K-line source, not the output's own values, so
            // without such a source they are left out.
            case kStyleColumns:
                if (source) drawColumns(g, *source, start, end);
                break;
            case kStyleZeroBars: drawZeroBars(g, p, static_cast<int>(i), start, end); break;
            case kStyleDots: drawDots(g, p, static_cast<int>(i), start, end); break;
            default: break;
        }
    }
    // Advances for line outputs only: styles 1, 3, 1 give the two lines colours 5 and 6.
    int color = 5;
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i]->drawStyle == kStyleLine) drawLine(g, p, static_cast<int>(i), start, end, color++);
}

void CIndicatorPlotter::drawLine(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start, int end,
                                 int color) {
    const int pitch = timeline->pitch();
    // The middle of the first bar: with barToX 100, gap 1 and bar width 5 it is 103. Later bars
    // add one pitch each.
    const int x0 = timeline->barToX(start) + timeline->gap() + timeline->barWidth() / 2;
    std::vector<Gdiplus::Point>& pts = pooledPoints(0).points;
    pts.clear();
    // One more than the bars drawn, for the joining point before the start.
    pooledPoints(0).ensureCapacity(end - start + 1);
    // From the bar before the window's start when it has a value, so that a strip drawn again
    // joins the line already there.
    if (start > timeline->firstVisibleBar) {
        const double v = p.getOutputValue(output, start - 1);
        if (std::isfinite(v)) pts.emplace_back(x0 - pitch, range->valueToY(v));
    }
    int x = x0;
    for (int bar = start; bar < end; ++bar, x += pitch) {
        const double v = p.getOutputValue(output, bar);
        // A bar without a value adds no point while x still advances, so its neighbours are joined
        // by a straight segment.
        if (std::isfinite(v)) pts.emplace_back(x, range->valueToY(v));
    }
    // A line needs two points; a single value draws nothing.
    if (pts.size() < 2) return;
    Gdiplus::Pen& pen = pooledPen(0);
    pen.SetColor(Gdiplus::Color(theme->getColor(color)));
    pen.SetWidth(1.0f);
    g->DrawLines(&pen, pts.data(), static_cast<Gdiplus::INT>(pts.size()));
}

void CIndicatorPlotter::drawColumns(Gdiplus::Graphics* g, const CMainDataSource& source, int start, int end) {
    const int w = timeline->barWidth();
    std::vector<Gdiplus::Rect>& outlines = pooledRects(0).rects;
    std::vector<Gdiplus::Rect>& rising = pooledRects(1).rects;
    std::vector<Gdiplus::Rect>& falling = pooledRects(2).rects;
    outlines.clear();
    rising.clear();
    falling.clear();
    // itemAt is unchecked, so the loop must not begin before the oldest bar held.
    for (int bar = std::max(start, source.getOldestBar()); bar < end; ++bar) {
        const NData::OHLCDataItem& b = source.itemAt(bar);
        if (!std::isfinite(b.volume)) continue;
        const int y = range->valueToY(b.volume);
        // Rounds the height and adds one pixel to count both end rows: 10.2 pixels become 11.7,
        // cut to 11. The cap is applied before the cast because a double beyond int's range cannot
        // be converted.
        const double hv = b.volume * range->scale + 1.5;
        const int n = hv > 1e6 ? 1000000 : static_cast<int>(hv);
        bool up;
        // With open equal to close the previous close decides: a close of 10 after 9 or 10 is
        // rising, after 11 falling. Without a previous bar it is falling.
        if (b.open < b.close)
            up = true;
        else if (b.open > b.close)
            up = false;
        else
            up = source.holds(bar - 1) && !(source.itemAt(bar - 1).close > b.close);
        const int x = timeline->barToX(bar) + timeline->gap();
        // A hollow column needs two pixels each way; smaller ones are filled, at least 1 by 1 so
        // that they stay visible.
        if (up && n >= 2 && w >= 2)
            appendOutline(outlines, x, y, w - 1, n - 1);
        else
            (up ? rising : falling).emplace_back(x, y, std::max(w, 1), std::max(n, 1));
    }
    fillRects(g, theme->getColor(0), outlines, 1);
    fillRects(g, theme->getColor(0), rising, 1);
    fillRects(g, theme->getColor(2), falling, 2);
}

void CIndicatorPlotter::drawZeroBars(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start,
                                     int end) {
    const int w = timeline->barWidth();
    const int z = range->valueToY(0);
    std::vector<Gdiplus::Rect>& upOutlines = pooledRects(0).rects;
    std::vector<Gdiplus::Rect>& upFills = pooledRects(1).rects;
    std::vector<Gdiplus::Rect>& downFills = pooledRects(2).rects;
    std::vector<Gdiplus::Rect>& downOutlines = pooledRects(3).rects;
    upOutlines.clear();
    upFills.clear();
    downFills.clear();
    downOutlines.clear();
    // Read from before the start, so that a strip drawn again picks hollow or filled as a full
    // drawing would.
    double prev = p.getOutputValue(output, start - 1);
    for (int bar = start; bar < end; ++bar) {
        const double v = p.getOutputValue(output, bar);
        // Compares signed values, not lengths: -2 after -3 is growing and hollow, although the bar
        // gets shorter. A comparison with NaN is false, so the first bar after a gap is filled,
        // except bar 0.
        const bool growing = bar == 0 || v >= prev;
        prev = v;
        if (!std::isfinite(v)) continue;
        const int x = timeline->barToX(bar) + timeline->gap();
        // Bars from zero up include the zero row and negative ones start below it. With z at 100
        // and a length of 11, they cover rows 90 to 100 and 101 to 111.
        if (v >= 0) {
            const double lv = v * range->scale + 1.5;
            const int l = lv > 1e6 ? 1000000 : static_cast<int>(lv);
            if (growing && l >= 2 && w >= 2)
                appendOutline(upOutlines, x, z - l + 1, w - 1, l - 1);
            else
                upFills.emplace_back(x, z - l + 1, std::max(w, 1), std::max(l, 1));
        } else {
            const double lv = 1.5 - v * range->scale;
            const int l = lv > 1e6 ? 1000000 : static_cast<int>(lv);
            if (growing && l >= 2 && w >= 2)
                appendOutline(downOutlines, x, z + 1, w - 1, l - 1);
            else
                downFills.emplace_back(x, z + 1, std::max(w, 1), std::max(l, 1));
        }
    }
    fillRects(g, theme->getColor(0), upOutlines, 1);
    fillRects(g, theme->getColor(0), upFills, 1);
    fillRects(g, theme->getColor(2), downOutlines, 2);
    fillRects(g, theme->getColor(2), downFills, 2);
}

void CIndicatorPlotter::drawDots(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start, int end) {
    // Dots grow with the bar width up to 8 pixels: a width of 12 gives 8, a width of 5 gives 5.
    const int s = std::min(timeline->barWidth(), 8);
    Gdiplus::GraphicsPath& path = pooledPath(0);
    // The pooled path still has the figures of its last use, which would be drawn again.
    path.Reset();
    for (int bar = start; bar < end; ++bar) {
        const double v = p.getOutputValue(output, bar);
        if (!std::isfinite(v)) continue;
        const int xc = timeline->barCentre(bar);
        path.AddEllipse(xc - s / 2 - 1, range->valueToY(v) - s / 2, s, s);
    }
    if (path.GetPointCount() == 0) return;
    Gdiplus::Pen& pen = pooledPen(0);
    pen.SetColor(Gdiplus::Color(theme->getColor(8)));
    pen.SetWidth(1.0f);
    g->DrawPath(&pen, &path);
}

}  // namespace Chart
}  // namespace Velmor
