/*
 * Turns mouse presses, moves and releases over a pane's data areas into cross-hair moves, bar
 * scrolling and drawing-tool calls. A press stores its position and the timeline's first visible
 * bar; moves set the cursor until the drag flag goes up, then scroll. In the price area a tool may
 * claim the drag first. Beyond its DragState an area looks everything up by pane through the chart
 * manager.
 */
#include "chart/DataAreas.h"

#include <cstdlib>

#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CMainArea);
VELMOR_DEFINE_CLASS_ID(CIndicatorArea);

namespace {

void pressAt(CChartArea& area, DragState& drag, int x, int y) {
    if (CTimeline* t = CChartManager::getInstance()->getTimeline(area.getPrefix(1))) t->dragAnchor = t->firstVisibleBar;
    drag.pressX = x;
    drag.pressY = y;
    drag.dragging = false;
}

// A move of more than one pixel from the press, while this area holds the mouse, is a drag.
void startDragIfMoved(CChartArea& area, DragState& drag, int x, int y) {
    // Once set, the flag stays up until release or leave, so returning to the press point does not
    // end the drag. With a press at x = 100, x = 101 is still a click and x = 102 a drag.
    if (drag.dragging || CChartManager::getInstance()->getCaptureArea() != &area) return;
    if (std::abs(x - drag.pressX) > 1 || std::abs(y - drag.pressY) > 1) drag.dragging = true;
}

void scrollTo(CChartArea& area, const DragState& drag, int x) {
    CChartManager* m = CChartManager::getInstance();
    const std::string& pane = area.getPrefix(1);
    if (CTimeline* t = m->getTimeline(pane)) {
        // Takes the whole distance from the press, not the step since the last move, so pressX
        // must not change during a drag.
        t->scrollByPixels(x - drag.pressX);
        m->recomputeRanges(pane);
    }
    m->invalidate(pane);
}

int releaseAt(DragState& drag) {
    const bool ended = drag.dragging;
    drag.dragging = false;
    return ended ? 1 : 0;
}

}  // namespace

CChartArea* CMainArea::onMouseDown(int x, int y) {
    pressAt(*this, drag, x, y);
    if (CToolManager* tools = CChartManager::getInstance()->getToolManager(getPrefix(1))) tools->onMouseDown(x, y);
    return this;
}

CChartArea* CMainArea::onMouseMove(int x, int y) {
    CChartManager* m = CChartManager::getInstance();
    startDragIfMoved(*this, drag, x, y);
    const std::string& pane = getPrefix(1);
    if (!drag.dragging) {
        m->beginToolForMode(this);
        CDataSource* source = m->getDataSource(pane);
        CToolManager* tools = m->getToolManager(pane);
        if (tools && source && source->getSize() > 0) tools->onMouseMove(x, y);
        m->setCursorAt(this, x, y);
        return this;
    }
    CToolManager* tools = m->getToolManager(pane);
    // A tool that returns true keeps the drag, and the bars stay put.
    if (tools && tools->onMouseDrag(x, y)) return this;
    scrollTo(*this, drag, x);
    return this;
}

int CMainArea::onMouseUp(int x, int y) {
    // Read before the tools run; they get the release with or without a drag.
    const int ended = releaseAt(drag);
    if (CToolManager* tools = CChartManager::getInstance()->getToolManager(getPrefix(1))) tools->onMouseUp(x, y);
    return ended;
}

CChartArea* CIndicatorArea::onMouseDown(int x, int y) {
    pressAt(*this, drag, x, y);
    return this;
}

CChartArea* CIndicatorArea::onMouseMove(int x, int y) {
    startDragIfMoved(*this, drag, x, y);
    if (!drag.dragging)
        CChartManager::getInstance()->setCursorAt(this, x, y);
    else
        scrollTo(*this, drag, x);
    return this;
}

int CIndicatorArea::onMouseUp(int, int) { return releaseAt(drag); }

CChartArea* CIndicatorArea::onDoubleClick(int, int) {
    CChartManager* m = CChartManager::getInstance();
    if (CChartArea* axis = m->getArea(getFullName() + "Range")) {
        // Any placement other than 0 goes back to 0.
        axis->placement = axis->placement == 0 ? 5 : 0;
        axis->changed = true;
    }
    m->invalidate(getPrefix(1));
    return this;
}

}  // namespace Chart
}  // namespace Velmor
