/*
 * Draws the price chart with GDI+, using the timeline to turn bar numbers into x and the range to
 * turn values into y. The background, grid, candlestick and OHLC plotters take their first bar
 * from incrementalStart(), so on an unchanged layout they work on the same last slots, which the
 * background fills and the others draw on. The candlestick and OHLC plotters collect rectangles in
 * pooled lists and then fill each list in one colour. The high, low and last-value markers are
 * drawn in full on each call and report their boxes to the damage recorder when there is one.
 */
#include "chart/PricePlotters.h"

#include <algorithm>
#include <cmath>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CMainAreaBackgroundPlotter);
VELMOR_DEFINE_CLASS_ID(CGridPlotter);
VELMOR_DEFINE_CLASS_ID(CCandlestickPlotter);
VELMOR_DEFINE_CLASS_ID(COHLCPlotter);
VELMOR_DEFINE_CLASS_ID(CMinMaxPlotter);
VELMOR_DEFINE_CLASS_ID(CLastValuePlotter);
VELMOR_DEFINE_CLASS_ID(CLastClosePlotter);
VELMOR_DEFINE_CLASS_ID(CLastVolumePlotter);

namespace {


// An empty list, whose data pointer may be null, makes no GDI+ call.
void fillAll(Gdiplus::Graphics* g, const Gdiplus::Brush* brush, const std::vector<Gdiplus::Rect>& rects) {
    if (!rects.empty()) g->FillRectangles(brush, rects.data(), static_cast<Gdiplus::INT>(rects.size()));
}

// The class test comes before the cast: a null source or one of another class gives null, which
// the candlestick, OHLC and last-value plotters take as nothing to draw.
CMainDataSource* kLineSource(CDataSource* s) {
    return s && s->isInstanceOf(CMainDataSource::classId) ? static_cast<CMainDataSource*>(s) : nullptr;
}

// A NaN or infinite price has no pixel row, so such a bar is left out whole. Volume is not tested
// here.
bool finiteBar(const NData::OHLCDataItem& b) {
    return std::isfinite(b.open) && std::isfinite(b.high) && std::isfinite(b.low) && std::isfinite(b.close);
}

}  // namespace

// Needs a timeline; a null area or range counts as unchanged. With first 100 and end 160 an
// unchanged layout starts at 158 and a changed one at 100. A window of one bar, 100 to 101, starts
// at 100, never before the window.
int incrementalStart(const CChartArea* area, const CTimeline* t, const CRange* r, bool* incremental) {
    const int first = t->firstVisibleBar;
    const int end = t->windowEnd();
    const bool inc = !(area && area->changed) && !t->changed && !(r && r->changed);
    if (incremental) *incremental = inc;
    return inc ? std::max(first, end - 2) : first;
}

void CMainAreaBackgroundPlotter::draw(Gdiplus::Graphics* g) {
    if (!area || !theme) return;
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme->getColor(colorIndex)));
    int left = area->rect.left;
    if (timeline && timeline->hasWindow()) {
        bool inc = false;
        const int start = incrementalStart(area, timeline, range, &inc);
        // Held between the area's two edges, so the width filled below cannot become negative
        // through the slot's position.
        if (inc) left = std::max(left, std::min(timeline->barToX(start), static_cast<int>(area->rect.right)));
    }
    // The reported box is the one filled below; were it smaller, the host would leave old pixels
    // standing.
    if (PaintDamage* damage = currentPaintDamage())
        damage->add(left, static_cast<int>(area->rect.top), static_cast<int>(area->rect.right), static_cast<int>(area->rect.bottom));
    g->FillRectangle(&brush, left, static_cast<int>(area->rect.top), static_cast<int>(area->rect.right) - left,
                     area->height());
}

CGridPlotter::CGridPlotter(const std::string& n) : CPlotter(n), pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)) {
    // Dash lengths are multiples of the pen width, here 1: one pixel is lit, three are skipped.
    const Gdiplus::REAL dash[2] = {1, 3};
    pen->SetDashPattern(dash, 2);
}
CGridPlotter::~CGridPlotter() = default;

// Without a theme the colour is 0, whose alpha is 0 as well, so the lines do not show.
void CGridPlotter::applyTheme(CTheme* t) { pen->SetColor(Gdiplus::Color(t ? t->getColor(14) : 0)); }

void CGridPlotter::draw(Gdiplus::Graphics* g) {
    if (!area || !timeline || !range || !range->drawable()) return;
    int left = area->rect.left;
    bool inc = false;
    if (timeline->hasWindow()) {
        const int start = incrementalStart(area, timeline, range, &inc);
        if (inc) left = std::max(left, std::min(timeline->barToX(start), static_cast<int>(area->rect.right)));
    }
    // Only the clip narrows the drawing; the lines still start at the area's left edge. The dashes
    // repeat every 4 pixels from a line's start, so a line begun 10 pixels further right would be
    // 2 pixels out of step with the kept picture.
    if (inc) g->SetClip(Gdiplus::Rect(left, area->rect.top, area->rect.right - left, area->height()));
    Gdiplus::GraphicsPath& path = pooledPath(0);
    path.Reset();
    for (double tick : range->ticks) {
        const int y = range->valueToY(tick);
        // The bottom row is exclusive: an area from 20 to 120 takes ticks on rows 20 to 119.
        if (y < area->rect.top || y >= area->rect.bottom) continue;
        // Without a new figure for each tick the path would join the end of one line to the start
        // of the next.
        path.StartFigure();
        path.AddLine(static_cast<Gdiplus::INT>(area->rect.left), y, static_cast<Gdiplus::INT>(area->rect.right), y);
    }
    if (path.GetPointCount() > 0) g->DrawPath(pen.get(), &path);
    // Left in place, the strip's clip would also cut what is drawn later on the same Graphics.
    if (inc) g->ResetClip();
}

CCandlestickPlotter::CCandlestickPlotter(const std::string& n)
    : CPlotter(n),
      pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)),
      risingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))),
      fallingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CCandlestickPlotter::~CCandlestickPlotter() = default;

// The pen and the rising brush take the same theme entry, so a hollow body matches its wicks. The
// pen serves only as the holder of the outline colour, which draw() reads back.
void CCandlestickPlotter::applyTheme(CTheme* t) {
    pen->SetColor(Gdiplus::Color(t ? t->getColor(0) : 0));
    risingBrush->SetColor(Gdiplus::Color(t ? t->getColor(0) : 0));
    fallingBrush->SetColor(Gdiplus::Color(t ? t->getColor(2) : 0));
}

void CCandlestickPlotter::draw(Gdiplus::Graphics* g) {
    CMainDataSource* source = kLineSource(dataSource);
    if (!area || !timeline || !range || !range->drawable() || !source || !timeline->hasWindow()) return;
    const int end = timeline->windowEnd();
    const int start = incrementalStart(area, timeline, range, nullptr);
    const int w = timeline->barWidth();
    const int gap = timeline->gap();
    std::vector<Gdiplus::Rect>& outlines = pooledRects(0).rects;
    std::vector<Gdiplus::Rect>& rising = pooledRects(1).rects;
    std::vector<Gdiplus::Rect>& falling = pooledRects(2).rects;
    // Pooled lists can still hold an earlier call's rectangles, which would be filled again.
    outlines.clear();
    rising.clear();
    falling.clear();
    // The window can begin before the source's oldest bar; those slots stay empty.
    for (int bar = std::max(start, source->getOldestBar()); bar < end; ++bar) {
        const NData::OHLCDataItem& b = source->itemAt(bar);
        if (!finiteBar(b)) continue;
        const int x = timeline->barToX(bar) + gap;
        const int xc = x + w / 2;
        const int yO = range->valueToY(b.open), yH = range->valueToY(b.high);
        const int yL = range->valueToY(b.low), yC = range->valueToY(b.close);
        if (b.open < b.close) {
            // Rows grow downwards, so a rising bar's close is the top of its body. A body under 2
            // pixels high or wide has no room for a hollow and is filled instead.
            const int hb = std::max(yO - yC, 1);
            if (hb < 2 || w < 2)
                rising.emplace_back(x, yC, std::max(w, 1), hb);
            else
                appendOutline(outlines, x, yC, w - 1, hb - 1);
            // Wicks stay outside the hollow body, or they would show through it. A high above the
            // close gets at least one pixel even on the same row: with yC and yH both 50, t is 49.
            // The lower wick likewise starts at yO, the row under the body, and is at least one
            // pixel high.
            if (b.close < b.high) {
                const int t = std::min(yC - 1, yH);
                if (yC - t > 0) rising.emplace_back(xc, t, 1, yC - t);
            }
            if (b.low < b.open) rising.emplace_back(xc, yO, 1, std::max(yL, yO + 1) - yO);
        } else if (b.open > b.close) {
            falling.emplace_back(x, yO, std::max(w, 1), std::max(yC - yO, 1));
            // The body is solid, so one line can run through it from high to low. With yO 40, yC
            // 60 and both wicks rounding to nothing (yH 40, yL 60), t is 39 and bt is 61, one
            // pixel showing at each end.
            const int t = b.open < b.high ? std::min(yO - 1, yH) : yH;
            const int bt = b.low < b.close ? std::max(yC + 1, yL) : yL;
            if (t < bt) falling.emplace_back(xc, t, 1, bt - t);
        } else {
            // Open equals close: a one-pixel bar in the falling colour. When high and low are
            // equal to it too, t and bt are the same row and no wick is added.
            falling.emplace_back(x, yC, std::max(w, 1), 1);
            const int t = b.close < b.high ? std::min(yC - 1, yH) : yH;
            const int bt = b.low < b.open ? std::max(yC + 1, yL) : yL;
            if (t < bt) falling.emplace_back(xc, t, 1, bt - t);
        }
    }
    Gdiplus::Color penColor;
    pen->GetColor(&penColor);
    Gdiplus::SolidBrush& outlineBrush = pooledBrush(1);
    outlineBrush.SetColor(penColor);
    fillAll(g, &outlineBrush, outlines);
    fillAll(g, risingBrush.get(), rising);
    fillAll(g, fallingBrush.get(), falling);
}

COHLCPlotter::COHLCPlotter(const std::string& n)
    : CPlotter(n),
      risingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))),
      fallingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
COHLCPlotter::~COHLCPlotter() = default;

void COHLCPlotter::applyTheme(CTheme* t) {
    risingBrush->SetColor(Gdiplus::Color(t ? t->getColor(0) : 0));
    fallingBrush->SetColor(Gdiplus::Color(t ? t->getColor(2) : 0));
}

void COHLCPlotter::draw(Gdiplus::Graphics* g) {
    CMainDataSource* source = kLineSource(dataSource);
    if (!area || !timeline || !range || !range->drawable() || !source || !timeline->hasWindow()) return;
    const int end = timeline->windowEnd();
    const int start = incrementalStart(area, timeline, range, nullptr);
    const int w = timeline->barWidth();
    std::vector<Gdiplus::Rect>& rising = pooledRects(1).rects;
    std::vector<Gdiplus::Rect>& falling = pooledRects(2).rects;
    rising.clear();
    falling.clear();
    for (int bar = std::max(start, source->getOldestBar()); bar < end; ++bar) {
        const NData::OHLCDataItem& b = source->itemAt(bar);
        if (!finiteBar(b)) continue;
        const int x = timeline->barToX(bar) + timeline->gap();
        const int xc = x + w / 2;
        const int yO = range->valueToY(b.open), yH = range->valueToY(b.high);
        const int yL = range->valueToY(b.low), yC = range->valueToY(b.close);
        // A bar whose open equals its close goes with the falling ones, as in the candlesticks.
        std::vector<Gdiplus::Rect>& into = b.open < b.close ? rising : falling;
        into.emplace_back(xc, yH, 1, std::max(yL - yH, 1));
        // The open tick ends right before the stem and the close tick starts right after it. With
        // x 20 and w 5 the stem is at 22, the open covers 19 to 21 and the close 23 to 25.
        into.emplace_back(x - 1, yO, w / 2 + 1, 1);
        into.emplace_back(xc + 1, yC, w / 2 + 1, 1);
    }
    fillAll(g, risingBrush.get(), rising);
    fillAll(g, fallingBrush.get(), falling);
}

CMinMaxPlotter::CMinMaxPlotter(const std::string& n)
    : CPlotter(n),
      pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)),
      brush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CMinMaxPlotter::~CMinMaxPlotter() = default;

void CMinMaxPlotter::applyTheme(CTheme* t) {
    pen->SetColor(Gdiplus::Color(t ? t->getColor(36) : 0));
    brush->SetColor(Gdiplus::Color(t ? t->getColor(36) : 0));
}

void CMinMaxPlotter::draw(Gdiplus::Graphics* g) {
    CMainDataSource* source = kLineSource(dataSource);
    Gdiplus::Font* font = getChartFont();
    // A strip narrower than one bar slot gets no markers. A missing bar source does not stop them;
    // it only sets the decimals to 2.
    if (!timeline || !timeline->hasWindow() || timeline->stripWidth < timeline->pitch() || !range ||
        !range->drawable() || !mainProvider || !font)
        return;
    const int first = timeline->firstVisibleBar;
    const int end = timeline->windowEnd();
    const int mid = (first + end) / 2;
    const int decimals = source ? source->getDecimals() : 2;
    struct Marker {
        int bar;
        double value;
    };
    for (const Marker& m : {Marker{mainProvider->windowMinBar, mainProvider->windowMin},
                            Marker{mainProvider->windowMaxBar, mainProvider->windowMax}}) {
        // The provider's extremes may lie on a bar outside this window, or have no finite value;
        // neither is drawn.
        if (m.bar < first || m.bar >= end || !std::isfinite(m.value)) continue;
        const int y = range->valueToY(m.value);
        const int xc = timeline->barCentre(m.bar);
        wchar_t text[64];
        const int n = formatTrimmed(m.value, decimals, text, 64);
        // The arrow and its 100-pixel text box on either side of the bar.
        if (PaintDamage* damage = currentPaintDamage()) damage->add(xc - 117, y - 5, xc + 117, y + 7);
        // The text goes towards the window's middle, where there is more room. With bars 100 to
        // 159 mid is 130, so a marker on bar 130 has its text on the right and one on 131 on the
        // left.
        if (m.bar <= mid) {
            g->DrawLine(pen.get(), xc + 4, y, xc + 12, y);
            g->DrawLine(pen.get(), xc + 4, y, xc + 7, y + 3);
            g->DrawLine(pen.get(), xc + 4, y, xc + 7, y - 3);
            g->DrawString(text, n, font, Gdiplus::RectF(xc + 16, y - 4, 100, 10), chartFormat(0, 1), brush.get());
        } else {
            g->DrawLine(pen.get(), xc - 4, y, xc - 12, y);
            g->DrawLine(pen.get(), xc - 4, y, xc - 7, y + 3);
            g->DrawLine(pen.get(), xc - 4, y, xc - 7, y - 3);
            g->DrawString(text, n, font, Gdiplus::RectF(xc - 116, y - 4, 100, 10), chartFormat(2, 1), brush.get());
        }
    }
}

CLastValuePlotter::CLastValuePlotter(const std::string& n)
    : CPlotter(n),
      pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)),
      brush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CLastValuePlotter::~CLastValuePlotter() = default;

void CLastValuePlotter::applyTheme(CTheme* t) {
    pen->SetColor(Gdiplus::Color(t ? t->getColor(21) : 0));
    brush->SetColor(Gdiplus::Color(t ? t->getColor(21) : 0));
}

// The callers have checked area and range. Without a font nothing is drawn or reported. The
// reported box spans the area's width and rows y - 9 to y + 9, which hold both the arrow and the
// 18-pixel text box.
void CLastValuePlotter::drawMarker(Gdiplus::Graphics* g, double v, int decimals) {
    Gdiplus::Font* font = getChartFont();
    if (!font) return;
    const int y = range->valueToY(v);
    const int l = area->rect.left;
    if (PaintDamage* damage = currentPaintDamage()) damage->add(l, y - 9, static_cast<int>(area->rect.right), y + 10);
    g->DrawLine(pen.get(), l, y, l + 7, y);
    g->DrawLine(pen.get(), l, y, l + 3, y + 2);
    g->DrawLine(pen.get(), l, y, l + 3, y - 2);
    wchar_t text[64];
    const int n = formatTrimmed(v, decimals, text, 64);
    g->DrawString(text, n, font, Gdiplus::RectF(l + 10, y - 9, area->width() - 10, 18), chartFormat(0, 1),
                  brush.get());
}

void CLastClosePlotter::draw(Gdiplus::Graphics* g) {
    CMainDataSource* source = kLineSource(dataSource);
    if (!timeline || !area || !range || !range->drawable() || !source || source->getBarCount() < 1) return;
    // The newest bar of the source, even when the window is scrolled away from it.
    const double v = source->itemAt(source->getBarCount() - 1).close;
    // Written as a negated test so that a NaN, which fails every comparison, returns too. A close
    // exactly on either limit gets no marker.
    if (!(range->min < v && v < range->max)) return;
    drawMarker(g, v, source->getDecimals());
}

void CLastVolumePlotter::draw(Gdiplus::Graphics* g) {
    CMainDataSource* source = kLineSource(dataSource);
    if (!timeline || !area || !range || !range->drawable() || !source || source->getBarCount() < 1) return;
    const double v = source->itemAt(source->getBarCount() - 1).volume;
    // Unlike the close, a volume equal to the minimum is marked, so a volume of 0 shows on an axis
    // that starts at 0.
    if (!(range->min <= v && v < range->max)) return;
    drawMarker(g, v, 2);
}

}  // namespace Chart
}  // namespace Velmor
