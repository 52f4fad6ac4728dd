/*
 * Draws the chart's drawing tools in pixel coordinates over the price area. Each tool plotter
 * turns its tool's anchors into pixels on every draw and passes its lines and text to shared
 * helpers, which also report the drawn area to the current paint damage when there is one.
 * Unbounded shapes first take the area rectangle again, because the edge helpers read it from the
 * object. The layer plotter walks the pane's tool list in two parts, the still tools and those
 * that follow the pointer. It refreshes the geometry before reading any pixel and keeps a
 * signature of the still part for later comparison.
 */
#include "chart/ToolPlotters.h"

#include <cmath>
#include <cwchar>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/CToolManager.h"
#include "chart/CToolObject.h"
#include "chart/PaintDamage.h"
#include "chart/ToolPaneGeometry.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CToolPlotter);
VELMOR_DEFINE_CLASS_ID(CSegLinePlotter);
VELMOR_DEFINE_CLASS_ID(CArrowLinePlotter);
VELMOR_DEFINE_CLASS_ID(CStraightLinePlotter);
VELMOR_DEFINE_CLASS_ID(CRayLinePlotter);
VELMOR_DEFINE_CLASS_ID(CHoriStraightLinePlotter);
VELMOR_DEFINE_CLASS_ID(CHoriSegLinePlotter);
VELMOR_DEFINE_CLASS_ID(CHoriRayLinePlotter);
VELMOR_DEFINE_CLASS_ID(CVertiStraightLinePlotter);
VELMOR_DEFINE_CLASS_ID(CPriceLinePlotter);
VELMOR_DEFINE_CLASS_ID(CBandLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CFibRetraceLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CFibFansPlotter);
VELMOR_DEFINE_CLASS_ID(CParallelLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CBiParallelLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CBiParallelRayLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CTriParallelLinesPlotter);
VELMOR_DEFINE_CLASS_ID(CDynamicLinePlotter);

// Percentages, with 100 falling on anchor 0 and 0 on anchor 1.
const double CFibRetraceLinesPlotter::kRatios[7] = {100, 78.6, 61.8, 50, 38.2, 23.6, 0};
// Here 0 gives the ray through anchor 1 itself, and larger ratios turn the ray towards the
// horizontal through anchor 0.
const double CFibFansPlotter::kRatios[4] = {0, 38.2, 50, 61.8};

namespace {

// Line ends far off the area are moved along the line to this distance, so pixel
// coordinates never overflow.
constexpr double kToolPlotterFar = 1e7;

// A frame without a theme gets the dark theme's colours, from one object built on first use and
// then shared.
uint32_t toolPlotterColour(const std::string& frame, int index) {
    if (CTheme* theme = CChartManager::getInstance()->getTheme(frame)) return theme->getColor(index);
    static const CDarkTheme fallback;
    return fallback.getColor(index);
}

// Limits the value before the cast, since converting a double outside int's range is undefined.
// The fraction is cut towards zero, so -2.7 gives -2.
int toolPlotterTrunc(double v) {
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v)) return 0;
    if (v > kToolPlotterFar) return static_cast<int>(kToolPlotterFar);
    if (v < -kToolPlotterFar) return static_cast<int>(-kToolPlotterFar);
    return static_cast<int>(v);
}

// The point of the line through `a` with slope k at x, moved back along the line when its y
// is too far away.
POINT toolPlotterAt(POINT a, double k, double x) {
    double y = a.y + k * (x - a.x);
    // Limiting y alone would tilt the line, so x is worked out again for the limited y. From (0,
    // 0) with slope 50000, x = 1000 gives y = 5e7, and the point moves back to (200, 1e7) on the
    // same line.
    if (y > kToolPlotterFar || y < -kToolPlotterFar) {
        const double limit = y > 0 ? kToolPlotterFar : -kToolPlotterFar;
        x = a.x + (limit - a.y) / k;
        y = limit;
    }
    return POINT{toolPlotterTrunc(x), toolPlotterTrunc(y)};
}

}  // namespace

// The plotter keeps a reference to the tool and plain pointers to its anchors and owns neither, so
// it must not be used after the tool is gone. The anchor list gets exactly one entry per handle,
// null where the tool has fewer anchors, which lets the handle loops index it directly.
CToolPlotter::CToolPlotter(const std::string& pane, CToolObject& owner, int handles)
    : CChartObject(pane), tool(owner), handleCount(handles) {
    const std::string& frame = getPrefix(0);
    linePen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(toolPlotterColour(frame, 22)), 1.0f);
    handlePen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(toolPlotterColour(frame, 23)), 1.0f);
    handleBrush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(toolPlotterColour(frame, 24)));
    textBrush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(toolPlotterColour(frame, 21)));
    for (int i = 0; i < handleCount; ++i)
        anchors.push_back(i < tool.anchorCount() ? &tool.anchor(i) : nullptr);
}

CToolPlotter::~CToolPlotter() = default;

// Must run before lineToEdges or drawRay, which work from the stored rectangle. Plotters that only
// join anchors do not need it.
void CToolPlotter::updateAreaRect() { areaRect = tool.getGeometry().area; }

// A missing anchor yields (0, 0), so callers that need to know whether it exists test the anchors
// entry themselves.
POINT CToolPlotter::anchorPixel(int i) const {
    const CPointObject* a = i < static_cast<int>(anchors.size()) ? anchors[static_cast<size_t>(i)] : nullptr;
    return a ? a->toPixel() : POINT{0, 0};
}

// For a rectangle from x = 0 to 100, the points (10, 20) and (30, 40) give slope 1 and the ends
// (0, 10) and (100, 110). The y values are not held to the rectangle; the layer's clip cuts what
// sticks out. Two equal points count as a vertical line.
std::pair<POINT, POINT> CToolPlotter::lineEdgePoints(const RECT& rect, POINT a, POINT b) {
    if (std::abs(b.x - a.x) < 1) return {POINT{a.x, rect.top}, POINT{b.x, rect.bottom}};
    const double k = static_cast<double>(b.y - a.y) / (b.x - a.x);
    return {toolPlotterAt(a, k, rect.left), toolPlotterAt(a, k, rect.right)};
}

double CToolPlotter::pointDistance(POINT a, POINT b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Every tool line goes through here, so that the damage gets the same whole-pixel ends that are
// drawn. A line drawn directly on the graphics would go unreported.
void CToolPlotter::line(Gdiplus::Graphics* g, POINT a, POINT b) {
    if (PaintDamage* damage = currentPaintDamage())
        damage->addLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
    g->DrawLine(linePen.get(), static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
}

void CToolPlotter::lineToEdges(Gdiplus::Graphics* g, POINT a, POINT b) {
    const std::pair<POINT, POINT> e = lineEdgePoints(areaRect, a, b);
    line(g, e.first, e.second);
}

// The edge points come left first, or top first for a vertical line, so the direction from a to b
// picks which one ends the ray. With x from 0 to 100, a = (50, 50) and b = (40, 60) end at (0,
// 100). Equal points leave only a line of no length.
void CToolPlotter::drawRay(Gdiplus::Graphics* g, POINT a, POINT b) {
    const std::pair<POINT, POINT> e = lineEdgePoints(areaRect, a, b);
    POINT end = b;
    if (b.x > a.x)
        end = e.second;
    else if (b.x < a.x)
        end = e.first;
    else if (b.y > a.y)
        end = e.second;
    else if (b.y < a.y)
        end = e.first;
    line(g, a, end);
}

void CToolPlotter::label(Gdiplus::Graphics* g, const wchar_t* text, int length, Gdiplus::Font* font, float x, float y) {
    if (!font || length <= 0) return;
    if (PaintDamage* damage = currentPaintDamage()) {
        // The text is measured only when damage is being collected. The margins make up for
        // cutting fractions: x = 62.5 with a width of 30.2 reports 61 to 94.
        Gdiplus::RectF size;
        g->MeasureString(text, length, font, Gdiplus::PointF(0, 0), &size);
        damage->add(static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + size.Width) + 2,
                    static_cast<int>(y + size.Height) + 2);
    }
    g->DrawString(text, length, font, Gdiplus::PointF(x, y), textBrush.get());
}

// Each arm runs from 7 to 3 pixels away from the anchor with the default sizes. For an anchor at x
// = 100 the left arm spans 93 to 97.
void CToolPlotter::drawPlacementMarker(Gdiplus::Graphics* g) {
    const POINT p = anchorPixel(0);
    const int outer = markerArm + markerGap;
    line(g, p, p);
    line(g, POINT{p.x - outer, p.y}, POINT{p.x - markerGap, p.y});
    line(g, POINT{p.x + outer, p.y}, POINT{p.x + markerGap, p.y});
    line(g, POINT{p.x, p.y - outer}, POINT{p.x, p.y - markerGap});
    line(g, POINT{p.x, p.y + outer}, POINT{p.x, p.y + markerGap});
}

// Centres a circle of diameter d on the anchor: with d = 8 at x = 100 the square starts at 96. The
// smoothing mode is put back afterwards because the same graphics goes on to draw other lines.
void CToolPlotter::drawHandle(Gdiplus::Graphics* g, const CPointObject& anchor, int d) {
    const POINT p = anchor.toPixel();
    const Gdiplus::SmoothingMode before = g->GetSmoothingMode();
    g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const int x = static_cast<int>(p.x) - d / 2, y = static_cast<int>(p.y) - d / 2;
    // Smoothed edges reach a pixel past the square.
    if (PaintDamage* damage = currentPaintDamage()) damage->add(x - 2, y - 2, x + d + 3, y + d + 3);
    g->FillEllipse(handleBrush.get(), x, y, d, d);
    g->DrawEllipse(handlePen.get(), x, y, d, d);
    g->SetSmoothingMode(before);
}

void CToolPlotter::drawHandles(Gdiplus::Graphics* g) {
    for (int i = 0; i < handleCount; ++i)
        if (anchors[static_cast<size_t>(i)]) drawHandle(g, *anchors[static_cast<size_t>(i)], handleSize);
}

// Called after drawHandles, so that the larger circle covers the normal one at the same anchor.
void CToolPlotter::drawActiveHandles(Gdiplus::Graphics* g) {
    for (int i = 0; i < handleCount; ++i) {
        const CPointObject* a = anchors[static_cast<size_t>(i)];
        if (a && a->state == CPointObject::kActive) drawHandle(g, *a, activeHandleSize);
    }
}

void CSegLinePlotter::draw(Gdiplus::Graphics* g) { line(g, anchorPixel(0), anchorPixel(1)); }

void CArrowLinePlotter::draw(Gdiplus::Graphics* g) {
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    line(g, p0, p1);
    const double length = pointDistance(p0, p1);
    // Both anchors on one pixel (right after the first click): no direction, no head.
    if (length < 1) return;
    // q lies arrowSize pixels back from the tip along the line and h is the perpendicular of the
    // same length, so the strokes leave the tip at 45 degrees. From (0, 0) to (10, 0) with size 4,
    // q is (6, 0), h is (0, 4), and the strokes end at (6, 4) and (6, -4).
    const double s = arrowSize;
    const double qx = p0.x + (1 - s / length) * (p1.x - p0.x), qy = p0.y + (1 - s / length) * (p1.y - p0.y);
    const int hx = toolPlotterTrunc(s * (p0.y - p1.y) / length), hy = toolPlotterTrunc(s * (p1.x - p0.x) / length);
    line(g, p1, POINT{toolPlotterTrunc(qx + hx), toolPlotterTrunc(qy + hy)});
    line(g, p1, POINT{toolPlotterTrunc(qx - hx), toolPlotterTrunc(qy - hy)});
}

void CStraightLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    // With equal anchors lineEdgePoints would return a vertical line, so this case is drawn as a
    // horizontal one instead.
    if (p0.x == p1.x && p0.y == p1.y)
        line(g, POINT{areaRect.left, p0.y}, POINT{areaRect.right, p0.y});
    else
        lineToEdges(g, p0, p1);
}

void CRayLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    drawRay(g, anchorPixel(0), anchorPixel(1));
}

void CHoriStraightLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0);
    line(g, POINT{areaRect.left, p0.y}, POINT{areaRect.right, p0.y});
}

// Anchor 1 gives only the x of the far end; its y is ignored, which keeps the segment level.
void CHoriSegLinePlotter::draw(Gdiplus::Graphics* g) {
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    line(g, p0, POINT{p1.x, p0.y});
}

void CHoriRayLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    // The second point is put on anchor 0's height, so equal x values would leave drawRay without
    // a direction. The ray then runs to the right.
    if (p0.x != p1.x)
        drawRay(g, p0, POINT{p1.x, p0.y});
    else
        line(g, p0, POINT{areaRect.right, p0.y});
}

void CVertiStraightLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0);
    line(g, POINT{p0.x, areaRect.top}, POINT{p0.x, areaRect.bottom});
}

CPriceLinePlotter::CPriceLinePlotter(const std::string& pane, CToolObject& tool)
    : CToolPlotter(pane, tool, 1),
      labelFont(std::make_unique<Gdiplus::Font>(L"Tahoma", 8.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint)) {}
CPriceLinePlotter::~CPriceLinePlotter() = default;

void CPriceLinePlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0);
    line(g, p0, POINT{areaRect.right, p0.y});
    // Without the anchor there is no price to print, so the label is left out.
    if (anchors.empty() || !anchors[0]) return;
    wchar_t text[48];
    const int n = std::swprintf(text, 48, L"%.2f", anchors[0]->price);
    // swprintf returns a negative count when the text does not fit or fails, and then no label is
    // drawn.
    if (n > 0) label(g, text, n, labelFont.get(), p0.x + 2.0f, p0.y - 1.0f);
}

CBandLinesPlotter::CBandLinesPlotter(const std::string& pane, CToolObject& tool, std::vector<double> levels)
    : CToolPlotter(pane, tool, 2),
      ratios(std::move(levels)),
      labelFont(std::make_unique<Gdiplus::Font>(L"Tahoma", 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel)) {
    // Measured once, as the font never changes here; draw lifts each label by this height so that
    // it stands on its level.
    labelFontHeight = labelFont->GetHeight(static_cast<const Gdiplus::Graphics*>(nullptr));
}
CBandLinesPlotter::~CBandLinesPlotter() = default;

// A ratio r lies (100 - r) / 100 of the way from anchor 0 to anchor 1, in pixels and in price
// alike. With y from 100 to 200, prices from 50 to 40 and r = 61.8, the share is 0.382, the line
// is at y = 138 and the label reads "61.8% 46.18".
void CBandLinesPlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    const double price0 = anchors[0] ? anchors[0]->price : 0, price1 = anchors[1] ? anchors[1]->price : 0;
    for (double r : ratios) {
        const double e = (100 - r) / 100;
        const double ly = p0.y + e * (p1.y - p0.y);
        // Skips this level but goes on with the rest, because the levels run up or down the screen
        // depending on which anchor is higher.
        if (ly > areaRect.bottom) continue;
        const int y = toolPlotterTrunc(ly);
        line(g, POINT{areaRect.left, y}, POINT{areaRect.right, y});
        wchar_t text[64];
        const int n = std::swprintf(text, 64, L"%.1f%% %.2f", r, price0 + e * (price1 - price0));
        if (n > 0) label(g, text, n, labelFont.get(), areaRect.left + 2.0f, static_cast<float>(ly - labelFontHeight));
    }
}

CFibRetraceLinesPlotter::CFibRetraceLinesPlotter(const std::string& pane, CToolObject& tool)
    : CBandLinesPlotter(pane, tool, std::vector<double>(std::begin(kRatios), std::end(kRatios))) {}

CFibFansPlotter::CFibFansPlotter(const std::string& pane, CToolObject& tool)
    : CToolPlotter(pane, tool, 2), ratios(std::begin(kRatios), std::end(kRatios)) {}

// Each ray starts at anchor 0 and passes through a point at anchor 1's x. From (0, 0) to (100,
// 200), ratio 50 aims at (100, 100).
void CFibFansPlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1);
    for (double r : ratios)
        drawRay(g, p0, POINT{p1.x, toolPlotterTrunc(p0.y + (100 - r) / 100 * (p1.y - p0.y))});
}

// Anchors 0 and 2 set the direction and anchor 1 places the second line, whose other point is
// anchor 1 moved by p2 - p0. For (0, 0), (0, 20) and (10, 5) it runs through (0, 20) and (10, 25).
// While anchors 0 and 2 coincide, both lines are vertical.
void CBiParallelLinesPlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1), p2 = anchorPixel(2);
    lineToEdges(g, p0, p2);
    lineToEdges(g, p1, POINT{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y});
}

// Same construction as the two-line channel, but each line starts at its own anchor and runs only
// in the direction from anchor 0 to anchor 2.
void CBiParallelRayLinesPlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1), p2 = anchorPixel(2);
    drawRay(g, p0, p2);
    drawRay(g, p1, POINT{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y});
}

void CTriParallelLinesPlotter::draw(Gdiplus::Graphics* g) {
    updateAreaRect();
    const POINT p0 = anchorPixel(0), p1 = anchorPixel(1), p2 = anchorPixel(2);
    lineToEdges(g, p0, p2);
    lineToEdges(g, p1, POINT{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y});
    // The third line goes through anchor 1 mirrored in anchor 0, so the first line lies midway.
    // With p0 = (0, 0), p1 = (0, 20) and p2 = (10, 5) it passes (0, -20) and (10, -15).
    lineToEdges(g, POINT{2 * p0.x - p1.x, 2 * p0.y - p1.y}, POINT{p0.x + p2.x - p1.x, p0.y + p2.y - p1.y});
}

// Gives null for an empty tool list too, so callers need one test for "nothing to draw". Only an
// area fed by a main data source has tools here.
CToolManager* CDynamicLinePlotter::paneTools() const {
    if (!area || !dataSource || !dataSource->isInstanceOf(CMainDataSource::classId)) return nullptr;
    CToolManager* tools = CChartManager::getInstance()->getToolManager(getPrefix(1));
    return tools && tools->getToolCount() > 0 ? tools : nullptr;
}

size_t CDynamicLinePlotter::stillCount(const CToolManager& tools) {
    // The newest tool follows the pointer until it is placed; every other one stands still.
    const CToolObject* last = tools.lastTool();
    // Only the last element can be left out, so the still tools are the first n of the list;
    // drawFollowing relies on this when it takes back().
    return tools.tools.size() - (last && last->state != CToolObject::kPlaced ? 1 : 0);
}

// Anything new that a still tool's picture depends on has to be mixed in here, or stillChange
// answers None although the picture differs.
uint64_t CDynamicLinePlotter::stillSignature(const CToolManager& tools) {
    // FNV-1a over what the still tools' pictures depend on: which tools, their states and
    // where their anchors are on the screen (the pane's geometry included).
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ULL;
    };
    const size_t n = stillCount(tools);
    mix(n);
    for (size_t i = 0; i < n; ++i) {
        const CToolObject& tool = *tools.tools[i];
        mix(reinterpret_cast<uintptr_t>(&tool));
        mix(static_cast<uint64_t>(tool.getClassId()));
        mix(static_cast<uint64_t>(tool.state));
        for (int a = 0; a < tool.anchorCount(); ++a) {
            const POINT p = tool.pixel(a);
            mix(static_cast<uint32_t>(p.x));
            mix(static_cast<uint32_t>(p.y));
        }
    }
    return h;
}

// A new tool shows only the marker, and one being placed gets its handles on top of its lines. In
// any other state the handles are left to drawFollowing.
void CDynamicLinePlotter::drawTool(Gdiplus::Graphics* g, CToolObject& tool) {
    CToolPlotter* p = tool.getPlotter();
    if (!p) return;
    if (tool.state == CToolObject::kNew) {
        p->drawPlacementMarker(g);
    } else {
        p->draw(g);
        if (tool.state == CToolObject::kPlacing) p->drawHandles(g);
    }
}

// The area must not be null; both callers test it first and reset the clip when they finish.
void CDynamicLinePlotter::clipToArea(Gdiplus::Graphics* g) {
    areaRect = area->rect;
    g->SetClip(Gdiplus::Rect(static_cast<int>(areaRect.left), static_cast<int>(areaRect.top),
                             static_cast<int>(areaRect.right - areaRect.left),
                             static_cast<int>(areaRect.bottom - areaRect.top)));
}

void CDynamicLinePlotter::draw(Gdiplus::Graphics* g) {
    drawStill(g);
    drawFollowing(g);
}

void CDynamicLinePlotter::drawStill(Gdiplus::Graphics* g) {
    redraw = false;
    if (!area) return;
    CToolManager* tools = paneTools();
    // The signature reads anchor pixels, so the geometry has to be current before it is taken.
    if (tools) tools->refreshGeometry();
    // Stored even without tools, as 0, so that stillChange can tell that the last still picture
    // was empty.
    drawnSignature = tools ? stillSignature(*tools) : 0;
    if (!tools) return;
    clipToArea(g);
    const size_t n = stillCount(*tools);
    for (size_t i = 0; i < n; ++i) drawTool(g, *tools->tools[i]);
    g->ResetClip();
}

void CDynamicLinePlotter::drawFollowing(Gdiplus::Graphics* g) {
    if (!area) return;
    CToolManager* tools = paneTools();
    if (!tools) return;
    // Refreshed again because this part may be drawn without drawStill before it.
    tools->refreshGeometry();
    clipToArea(g);
    if (stillCount(*tools) < tools->tools.size()) drawTool(g, *tools->tools.back());
    CToolObject* selected = tools->selectedTool();
    // A tool being placed already got its lines and handles from drawTool.
    if (selected && selected->state != CToolObject::kPlacing && selected->getPlotter()) {
        selected->getPlotter()->draw(g);
        selected->getPlotter()->drawHandles(g);
        selected->getPlotter()->drawActiveHandles(g);
    }
    g->ResetClip();
}

// Answers only None or Anywhere, so the rectangle is never filled in. When the tools are gone, a
// stored 0 means none were drawn last time and nothing has changed.
CPlotter::StillChange CDynamicLinePlotter::stillChange(Gdiplus::Graphics*, RECT*) {
    CToolManager* tools = paneTools();
    if (!tools) return drawnSignature == 0 ? StillChange::None : StillChange::Anywhere;
    tools->refreshGeometry();
    return stillSignature(*tools) == drawnSignature ? StillChange::None : StillChange::Anywhere;
}

}  // namespace Chart
}  // namespace Velmor
