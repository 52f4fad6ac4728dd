/*
 * Carries a drawing tool from its first pointer contact to its finished place, and later through
 * edits. Anchors store a bar and a price and ask the pane geometry for pixels. The anchor states
 * decide what a move does: only active anchors follow the pointer. trackPointer(), pressAt(),
 * dragTo() and releaseAt() drive the tool's state, while the subclasses' beginPlace() and
 * endStep() decide which anchor is active and how many steps remain. A tool is finished when a
 * step ends with remainingSteps at 0.
 */
#include "chart/CToolObject.h"

#include <cmath>
#include <cstdlib>

#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/ToolPaneGeometry.h"
#include "chart/ToolPlotters.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CToolObject);
VELMOR_DEFINE_CLASS_ID(CBiToolObject);
VELMOR_DEFINE_CLASS_ID(CTriToolObject);

// Twice the triangle's area divided by the base: A(0,0), B(10,0), P(5,4) gives 40 / 10 = 4. The
// line is endless, so a segment also needs isInExpandedBox(). The cap keeps the result within int.
int pointLineDistance(POINT p, POINT a, POINT b) {
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    const long long length = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
    if (length == 0) return 0;
    const long long cross = static_cast<long long>(b.y - p.y) * (a.x - p.x) - static_cast<long long>(a.y - p.y) * (b.x - p.x);
    const long long d = std::llabs(cross) / length;
    return d > 1000000000LL ? 1000000000 : static_cast<int>(d);
}

// A and B may come in either order. The margin gives even a level line a box to hit: for (10,10)
// and (30,10), the point (36,16) is inside and (37,16) is not.
bool isInExpandedBox(POINT a, POINT b, POINT p) {
    const int r = CToolObject::kReach;
    return p.x >= std::min(a.x, b.x) - r && p.x <= std::max(a.x, b.x) + r && p.y >= std::min(a.y, b.y) - r &&
           p.y <= std::max(a.y, b.y) + r;
}

// ---- anchors ----

CPointObject::CPointObject(const std::string& paneName, CToolObject& owner) : CChartObject(paneName), tool(owner) {}

// Worked out on each call, so a tool stays on its bars and prices when the chart scrolls or zooms.
POINT CPointObject::toPixel() const {
    const ToolPaneGeometry& g = tool.getGeometry();
    return POINT{g.barX(barIndex), g.priceY(price)};
}

void CPointObject::setFromPixel(int x, int y) {
    const ToolPaneGeometry& g = tool.getGeometry();
    barIndex = g.barAt(x);
    g.priceAt(y, price);
}

void CPointObject::setFromPixelSnapped(int x, int y) {
    const ToolPaneGeometry& g = tool.getGeometry();
    barIndex = g.barAt(x);
    // When the height has no price, the old price stays but the bar has already moved.
    double raw = price;
    if (!g.priceAt(y, raw)) return;
    const double s = snapPrice(barIndex, raw);
    // snapPrice() answers 0 for no snap, so anything this close to 0 means the raw price is used.
    price = std::fabs(s) < 1e-8 ? raw : s;
}

double CPointObject::snapPrice(int b, double p) const {
    const ToolPaneGeometry& g = tool.getGeometry();
    // Only a visible bar that the source holds can attract the anchor.
    if (!g.barVisible(b) || !g.source || !g.source->holds(b)) return 0;
    const NData::OHLCDataItem& bar = g.source->itemAt(b);
    const int py = g.priceY(p);
    const double values[4] = {bar.open, bar.high, bar.low, bar.close};
    int distances[4];
    for (int i = 0; i < 4; ++i) distances[i] = std::abs(g.priceY(values[i]) - py);
    double result = 0;
    // Each rule in turn; a later one overrides an earlier one on equal distances.
    for (int i = 0; i < 4; ++i) {
        // Must be closer than 6 pixels and no farther than the other three. With open 3, high 8,
        // low 4 and close 3 pixels away, open and close both pass and close wins.
        bool nearest = distances[i] < CToolObject::kReach;
        for (int j = 0; j < 4 && nearest; ++j)
            if (distances[i] > distances[j]) nearest = false;
        if (nearest) result = values[i];
    }
    return result;
}

// ---- tools ----

CToolObject::CToolObject(const std::string& paneName, const ToolPaneGeometry& g, int count, int handles)
    : CChartObject(paneName), geometry(g), handleCount(handles) {
    for (int i = 0; i < count; ++i) anchors.push_back(std::make_unique<CPointObject>(paneName, *this));
}

CToolObject::~CToolObject() {
    // The plotter goes while the anchors still exist.
    plotter.reset();
    while (!anchors.empty()) anchors.pop_back();
}

bool CToolObject::isInMainArea(int x, int y) const { return geometry.valid && geometry.inArea(x, y); }

void CToolObject::setAnchorStates(int s) {
    for (auto& a : anchors) a->state = s;
}

// Where handles overlap, the lowest index wins. A miss changes no state.
bool CToolObject::hitAnchor(int x, int y) {
    for (int i = 0; i < handleCount && i < anchorCount(); ++i) {
        const POINT p = pixel(i);
        if (std::abs(x - p.x) > kReach || std::abs(y - p.y) > kReach) continue;
        // Marked before the loop below, which turns only idle anchors to fixed and so leaves this
        // one active.
        anchor(i).state = CPointObject::kActive;
        for (auto& a : anchors)
            if (a->state == CPointObject::kIdle) a->state = CPointObject::kFixed;
        return true;
    }
    return false;
}

// A hit on the figure alone leaves its idle anchors fixed and none newly active.
bool CToolObject::hitTest(int x, int y) {
    if (hitAnchor(x, y)) return true;
    if (!hitsFigure(x, y)) return false;
    for (auto& a : anchors)
        if (a->state == CPointObject::kIdle) a->state = CPointObject::kFixed;
    return true;
}

// All anchors start on the same point, so the figure opens out from there as the active one moves.
void CToolObject::beginPlace(int x, int y) {
    for (auto& a : anchors) a->setFromPixelSnapped(x, y);
}

void CToolObject::moveTo(int x, int y) {
    for (auto& a : anchors)
        if (a->state == CPointObject::kActive) a->setFromPixelSnapped(x, y);
}

// remainingSteps is not touched here, so a tool that uses this version and has it at 0 finishes at
// the first step that ends.
void CToolObject::endStep(int, int) { setAnchorStates(CPointObject::kIdle); }

void CToolObject::finish() {
    state = kPlaced;
    CChartManager* m = CChartManager::getInstance();
    // The mode is set before the signal, so listeners that read it see the new value.
    m->runningMode = m->pointerMode;
    m->runningModeChanged.emit(m->runningMode);
}

bool CToolObject::trackPointer(int x, int y) {
    if (!isInMainArea(x, y)) return false;
    switch (state) {
        // Runs again on each move before the first click, which keeps the anchors under the
        // pointer and resets the step count.
        case kNew: beginPlace(x, y); break;
        case kPlacing: moveTo(x, y); break;
        default: endStep(x, y); break;
    }
    return true;
}

bool CToolObject::pressAt(int x, int y) {
    if (!isInMainArea(x, y)) return false;
    if (state == kNew) {
        // Moves only an active anchor, so trackPointer() must have run beginPlace() before the
        // first press.
        moveTo(x, y);
        state = kPlacing;
    } else if (state == kPlacing) {
        // No move here: the anchor stays where the last pointer step put it.
        endStep(x, y);
        if (remainingSteps == 0) finish();
    } else if (hitAnchor(x, y)) {
        // Editing reuses the placing state. remainingSteps is already 0 after placement, so the
        // next step that ends finishes the edit.
        moveTo(x, y);
        state = kPlacing;
    } else {
        // The starting point for a drag of the whole tool.
        lastX = x;
        lastY = y;
    }
    return true;
}

bool CToolObject::dragTo(int x, int y) {
    if (!isInMainArea(x, y)) return false;
    if (state == kPlacing) {
        moveTo(x, y);
    } else if (state == kPlaced) {
        // Differences are added to every anchor, which keeps the figure's shape: going from bar 40
        // to 43 adds 3 to each. Prices move only if both heights can be read, and they do not
        // snap.
        const int bars = geometry.barAt(x) - geometry.barAt(lastX);
        double from = 0, to = 0;
        const bool priced = geometry.priceAt(lastY, from) && geometry.priceAt(y, to);
        for (auto& a : anchors) {
            a->barIndex += bars;
            if (priced) a->price += to - from;
        }
        // Each drag step is measured from the previous one, so the last point has to follow.
        lastX = x;
        lastY = y;
    }
    return true;
}

bool CToolObject::releaseAt(int x, int y) {
    if (!isInMainArea(x, y)) return false;
    if (state == kPlacing) {
        endStep(x, y);
        if (remainingSteps == 0) finish();
    }
    return true;
}

// One step remains after the first click, which itself only switches the state to placing.
void CBiToolObject::beginPlace(int x, int y) {
    remainingSteps = 1;
    CToolObject::beginPlace(x, y);
    anchor(0).state = CPointObject::kFixed;
    anchor(1).state = CPointObject::kActive;
}

void CBiToolObject::endStep(int, int) {
    // An edit arrives with 0 steps left, and the count must not go below that.
    if (remainingSteps > 0) --remainingSteps;
    if (remainingSteps == 0) setAnchorStates(CPointObject::kIdle);
}

void CTriToolObject::beginPlace(int x, int y) {
    remainingSteps = 2;
    CToolObject::beginPlace(x, y);
    anchor(0).state = CPointObject::kFixed;
    anchor(1).state = CPointObject::kFixed;
    anchor(2).state = CPointObject::kActive;
}

// The first ended step takes 2 to 1 and hands the pointer to anchor 1; the second reaches 0 and
// leaves all anchors idle. An edit comes in at 0 and goes straight to idle.
void CTriToolObject::endStep(int, int) {
    if (remainingSteps > 0) --remainingSteps;
    if (remainingSteps > 0) {
        anchor(0).state = CPointObject::kFixed;
        anchor(2).state = CPointObject::kFixed;
        anchor(1).state = CPointObject::kActive;
    } else {
        setAnchorStates(CPointObject::kIdle);
    }
}

}  // namespace Chart
}  // namespace Velmor
