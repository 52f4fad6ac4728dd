/*
 * Builds the drawing tool for a running mode and decides whether the pointer touches a tool's
 * figure. Each constructor attaches the plotter that belongs to its figure, and each hitsFigure
 * works in pixels, asking for the anchors' positions on every call and deriving further points or
 * rows from them. A figure's shape is thus worked out here for hit tests as well as in its
 * plotter, so a change to one needs the same change in the other. The horizontal segment and ray
 * also share a move routine that keeps both anchors on one price.
 */
#include "chart/DrawingTools.h"

#include <algorithm>
#include <cstdlib>

#include "chart/CChartManager.h"
#include "chart/ToolPaneGeometry.h"
#include "chart/ToolPlotters.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CDrawFibRetraceObject);
VELMOR_DEFINE_CLASS_ID(CDrawFibFansObject);
VELMOR_DEFINE_CLASS_ID(CSegLineObject);
VELMOR_DEFINE_CLASS_ID(CStraightLineObject);
VELMOR_DEFINE_CLASS_ID(CArrowLineObject);
VELMOR_DEFINE_CLASS_ID(CRayLineObject);
VELMOR_DEFINE_CLASS_ID(CHoriStraightLineObject);
VELMOR_DEFINE_CLASS_ID(CHoriSegLineObject);
VELMOR_DEFINE_CLASS_ID(CHoriRayLineObject);
VELMOR_DEFINE_CLASS_ID(CVertiStraightLineObject);
VELMOR_DEFINE_CLASS_ID(CPriceLineObject);
VELMOR_DEFINE_CLASS_ID(CBiParallelLineObject);
VELMOR_DEFINE_CLASS_ID(CBiParallelRayLineObject);
VELMOR_DEFINE_CLASS_ID(CTriParallelLineObject);

namespace {

// The pixel tolerance of the hit tests. Some compare with < and others with <=, so a pointer at
// exactly this distance touches a horizontal line but not a segment.
constexpr int kToolReach = CToolObject::kReach;

// Gives the fourth corner of a parallelogram: a moved by the step from minus to b. With a =
// (10,40), b = (60,20) and minus = (10,10) the result is (60,50).
POINT drawingToolSum(POINT a, POINT b, POINT minus) { return POINT{a.x + b.x - minus.x, a.y + b.y - minus.y}; }

// The pointer is not behind the ray's start: on the side of `start` that `towards` lies on.
bool drawingToolAhead(int x, POINT start, POINT towards) {
    // Compares x alone and leaves kToolReach of slack behind the start, so the ray's first point
    // can be grabbed from either side.
    if (towards.x > start.x && x < start.x - kToolReach) return false;
    if (towards.x < start.x && x > start.x + kToolReach) return false;
    return true;
}

}  // namespace

std::unique_ptr<CToolObject> makeToolForMode(int mode, const std::string& pane, const ToolPaneGeometry& g) {
    switch (mode) {
        case 3:
        case 7: return std::make_unique<CStraightLineObject>(pane, g);
        case 4: return std::make_unique<CDrawFibRetraceObject>(pane, g);
        case 5: return std::make_unique<CDrawFibFansObject>(pane, g);
        case 6: return std::make_unique<CSegLineObject>(pane, g);
        case 8: return std::make_unique<CArrowLineObject>(pane, g);
        case 9: return std::make_unique<CRayLineObject>(pane, g);
        case 10: return std::make_unique<CHoriStraightLineObject>(pane, g);
        case 11: return std::make_unique<CHoriRayLineObject>(pane, g);
        case 12: return std::make_unique<CHoriSegLineObject>(pane, g);
        case 13: return std::make_unique<CVertiStraightLineObject>(pane, g);
        case 14: return std::make_unique<CPriceLineObject>(pane, g);
        case 15: return std::make_unique<CBiParallelLineObject>(pane, g);
        case 16: return std::make_unique<CBiParallelRayLineObject>(pane, g);
        case 17: return std::make_unique<CTriParallelLineObject>(pane, g);
        // Modes outside 3 to 17 end here, so the caller must be ready for null.
        default: return nullptr;
    }
}

CDrawFibRetraceObject::CDrawFibRetraceObject(const std::string& pane, const ToolPaneGeometry& g)
    : CBiToolObject(pane, g) {
    // The plotter is handed the tool itself, not a copy of its anchors.
    plotter = std::make_unique<CFibRetraceLinesPlotter>(pane, *this);
}

bool CDrawFibRetraceObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1);
    for (double r : CFibRetraceLinesPlotter::kRatios) {
        // Each ratio is a percentage measured back from anchor 1: 0 gives p1's row and 100 gives
        // p0's. With p0.y = 100, p1.y = 300 and r = 25 the row is 100 + 200 * 75 / 100 = 250. x is
        // not tested, so a level can be hit across the whole width.
        const double ly = p0.y + (p1.y - p0.y) * (100 - r) / 100;
        if (y - kToolReach < ly && ly < y + kToolReach) return true;
    }
    return false;
}

CDrawFibFansObject::CDrawFibFansObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g) {
    plotter = std::make_unique<CFibFansPlotter>(pane, *this);
}

bool CDrawFibFansObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1);
    // The fan opens from p0 towards p1; a pointer on the other side of p0 misses, here without any
    // slack.
    if (p1.x > p0.x && x < p0.x) return false;
    if (p1.x < p0.x && x > p0.x) return false;
    for (double r : CFibFansPlotter::kRatios) {
        // Every fan line runs from p0 through a point in p1's column. With p0 = (0,100), p1 =
        // (50,300) and r = 50 that point is (50,200); r = 0 would give p1 itself.
        const POINT q{p1.x, static_cast<int>(p0.y + (100 - r) / 100 * (p1.y - p0.y))};
        if (pointLineDistance(POINT{x, y}, p0, q) <= kToolReach) return true;
    }
    return false;
}

CSegLineObject::CSegLineObject(const std::string& pane, const ToolPaneGeometry& g) : CSegLineObject(pane, g, true) {}

CSegLineObject::CSegLineObject(const std::string& pane, const ToolPaneGeometry& g, bool withPlotter)
    : CBiToolObject(pane, g) {
    // Without a plotter the derived class has to set one in its own constructor, as the arrow
    // does.
    if (withPlotter) plotter = std::make_unique<CSegLinePlotter>(pane, *this);
}

bool CSegLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1), p{x, y};
    // The distance keeps the pointer close to the line, and the box keeps it from matching far
    // beyond the two ends.
    return isInExpandedBox(p0, p1, p) && pointLineDistance(p, p0, p1) < kToolReach;
}

CStraightLineObject::CStraightLineObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g) {
    plotter = std::make_unique<CStraightLinePlotter>(pane, *this);
}

bool CStraightLineObject::hitsFigure(int x, int y) const {
    return pointLineDistance(POINT{x, y}, pixel(0), pixel(1)) < kToolReach;
}

// Passing false avoids making a segment plotter only to replace it. The hit test is inherited, so
// it goes by the two anchors and not by the arrow's head.
CArrowLineObject::CArrowLineObject(const std::string& pane, const ToolPaneGeometry& g) : CSegLineObject(pane, g, false) {
    plotter = std::make_unique<CArrowLinePlotter>(pane, *this);
}

CRayLineObject::CRayLineObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g) {
    plotter = std::make_unique<CRayLinePlotter>(pane, *this);
}

bool CRayLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1);
    return drawingToolAhead(x, p0, p1) && pointLineDistance(POINT{x, y}, p0, p1) < kToolReach;
}

CHoriStraightLineObject::CHoriStraightLineObject(const std::string& pane, const ToolPaneGeometry& g)
    : CBiToolObject(pane, g, 1) {
    plotter = std::make_unique<CHoriStraightLinePlotter>(pane, *this);
}

bool CHoriStraightLineObject::hitsFigure(int, int y) const { return std::abs(y - pixel(0).y) <= kToolReach; }

void moveHorizontally(CToolObject& tool, int x, int y) {
    // Anchor 0 wins if both are active; with neither active nothing moves.
    int moved = -1;
    if (tool.anchor(0).state == CPointObject::kActive)
        moved = 0;
    else if (tool.anchor(1).state == CPointObject::kActive)
        moved = 1;
    if (moved < 0) return;
    CPointObject& a = tool.anchor(moved);
    // Snapping may put the anchor on another row than the pointer's, which is why the other anchor
    // takes its row from a.toPixel() below and not from y. This call must therefore come first.
    a.setFromPixelSnapped(x, y);
    CPointObject& other = tool.anchor(1 - moved);
    // Its own bar stays (a round trip through its pixel would move a bar left of the window
    // onto the first visible one); the price comes from the moved anchor's row.
    const int bar = other.barIndex;
    other.setFromPixel(other.toPixel().x, a.toPixel().y);
    other.barIndex = bar;
}

CHoriSegLineObject::CHoriSegLineObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g) {
    plotter = std::make_unique<CHoriSegLinePlotter>(pane, *this);
}

bool CHoriSegLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1);
    if (std::abs(y - p0.y) > kToolReach) return false;
    // The anchors may have been placed right to left, hence min and max: with p0.x = 200 and p1.x
    // = 80 the hit range runs from 80 to 200, widened by kToolReach at both ends.
    return p0.x == p1.x || (x >= std::min(p0.x, p1.x) - kToolReach && x <= std::max(p0.x, p1.x) + kToolReach);
}

CHoriRayLineObject::CHoriRayLineObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g) {
    plotter = std::make_unique<CHoriRayLinePlotter>(pane, *this);
}

bool CHoriRayLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1);
    // p0's row serves for the whole ray because moveHorizontally keeps both anchors on one price;
    // p1 only tells the direction.
    return std::abs(y - p0.y) <= kToolReach && drawingToolAhead(x, p0, p1);
}

CVertiStraightLineObject::CVertiStraightLineObject(const std::string& pane, const ToolPaneGeometry& g)
    : CBiToolObject(pane, g, 1) {
    plotter = std::make_unique<CVertiStraightLinePlotter>(pane, *this);
}

bool CVertiStraightLineObject::hitsFigure(int x, int) const { return std::abs(x - pixel(0).x) <= kToolReach; }

CPriceLineObject::CPriceLineObject(const std::string& pane, const ToolPaneGeometry& g) : CBiToolObject(pane, g, 1) {
    plotter = std::make_unique<CPriceLinePlotter>(pane, *this);
}

bool CPriceLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0);
    // The figure starts at the anchor and runs to the right with no end.
    return x >= p0.x - kToolReach && y > p0.y - kToolReach && y < p0.y + kToolReach;
}

CBiParallelLineObject::CBiParallelLineObject(const std::string& pane, const ToolPaneGeometry& g)
    : CTriToolObject(pane, g) {
    plotter = std::make_unique<CBiParallelLinesPlotter>(pane, *this);
}

bool CBiParallelLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1), p2 = pixel(2), p{x, y};
    // One line runs through p0 and p2, the other through p1 and p3. Since p3 - p1 equals p2 - p0,
    // they are parallel, and p1 sets the gap between them.
    const POINT p3 = drawingToolSum(p1, p2, p0);
    return pointLineDistance(p, p0, p2) < kToolReach || pointLineDistance(p, p1, p3) < kToolReach;
}

CBiParallelRayLineObject::CBiParallelRayLineObject(const std::string& pane, const ToolPaneGeometry& g)
    : CTriToolObject(pane, g) {
    plotter = std::make_unique<CBiParallelRayLinesPlotter>(pane, *this);
}

bool CBiParallelRayLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1), p2 = pixel(2), p{x, y};
    const POINT p3 = drawingToolSum(p1, p2, p0);
    // p3.x - p1.x equals p2.x - p0.x, so both rays point the same way and only the conditions for
    // that direction can hold.
    const bool ahead = (p2.x > p0.x && x > p0.x - kToolReach) || (p2.x < p0.x && x < p0.x + kToolReach) ||
                       (p3.x > p1.x && x > p1.x - kToolReach) || (p3.x < p1.x && x < p1.x + kToolReach);
    return ahead && (pointLineDistance(p, p0, p2) < kToolReach || pointLineDistance(p, p1, p3) < kToolReach);
}

CTriParallelLineObject::CTriParallelLineObject(const std::string& pane, const ToolPaneGeometry& g)
    : CTriToolObject(pane, g) {
    plotter = std::make_unique<CTriParallelLinesPlotter>(pane, *this);
}

bool CTriParallelLineObject::hitsFigure(int x, int y) const {
    const POINT p0 = pixel(0), p1 = pixel(1), p2 = pixel(2), p{x, y};
    const POINT p3 = drawingToolSum(p1, p2, p0);
    // p4 mirrors p1 through p0, and p5 mirrors p3 through p2, which puts the third line as far
    // from the middle one (p0 to p2) as the second, on the other side. With p0 = (10,10), p1 =
    // (10,40) and p2 = (60,20), p4 is (10,-20) and p5 is (60,-10).
    const POINT p4{2 * p0.x - p1.x, 2 * p0.y - p1.y};
    const POINT p5 = drawingToolSum(p0, p2, p1);
    return pointLineDistance(p, p0, p2) <= kToolReach || pointLineDistance(p, p1, p3) <= kToolReach ||
           pointLineDistance(p, p4, p5) <= kToolReach;
}

}  // namespace Chart
}  // namespace Velmor
